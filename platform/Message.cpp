#include "platform/Message.h"

#include <cstdio>
#include <utility>

namespace fitrex {
namespace {
MessageHandler& Handler()
{
    static MessageHandler handler;
    return handler;
}
} // namespace

void SetMessageHandler(MessageHandler handler) { Handler() = std::move(handler); }

void ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    if (Handler()) {
        Handler()(kind, text, button);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", kind == MessageKind::Warning ? "warning" : "information", text.c_str());
}

} // namespace fitrex
