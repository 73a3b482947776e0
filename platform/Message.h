#pragma once
// Message boxes as plain C++: code without widgets (the statistics engine, the calculation run)
// shows its messages through ShowMessage; the program installs a handler that shows a real box
// (UiServices), and with none installed the text goes to standard error.
#include <functional>
#include <string>

namespace fitrex {

enum class MessageKind { Warning, Information };
enum class MessageButton { Ok, Cancel };

using MessageHandler = std::function<void(MessageKind, const std::string& text, MessageButton)>;

// An empty handler restores the standard-error fallback.
void SetMessageHandler(MessageHandler handler);
void ShowMessage(MessageKind kind, const std::string& text, MessageButton button);

} // namespace fitrex
