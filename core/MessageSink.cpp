#include "core/MessageSink.h"

#include <cstdio>

#include "core/MessageText.h"

namespace fitrex {
namespace {
MessageSink*& Installed()
{
    static MessageSink* sink = nullptr;
    return sink;
}
} // namespace

void StandardErrorSink::ShowMessage(MessageKind kind, const std::string& text, MessageButton)
{
    std::fprintf(stderr, "%s: %s\n", kind == MessageKind::Warning ? "warning" : "information",
                 EscapeControlCharacters(text).c_str());
}

void ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    if (MessageSink* sink = Installed()) {
        sink->ShowMessage(kind, text, button);
        return;
    }
    StandardErrorSink().ShowMessage(kind, text, button);
}

MessageSink* InstalledMessageSink() { return Installed(); }

ScopedMessageSink::ScopedMessageSink(MessageSink& sink) : previous_(Installed()) { Installed() = &sink; }

ScopedMessageSink::~ScopedMessageSink() { Installed() = previous_; }

} // namespace fitrex
