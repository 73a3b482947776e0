#include "batch/BatchMessages.h"

#include <cstdio>

#include "core/MessageText.h"

namespace fitrex {

void BatchMessages::ShowMessage(MessageKind kind, const std::string& text, MessageButton button)
{
    texts_.push_back(text);
    if (echo_)
        standardError_.ShowMessage(kind, text, button);
}

void BatchMessages::ShowError(const std::string& text)
{
    texts_.push_back(text);
    if (echo_)
        std::fprintf(stderr, "error: %s\n", EscapeControlCharacters(text).c_str());
}

} // namespace fitrex
