#include "batch/BatchMessages.h"

#include <cstdio>

#include "core/MessageText.h"
#include "model/Workspace.h"

namespace fitrex {

std::string RowsCutMessage(int fileRows)
{
    return "the data file counts " + std::to_string(fileRows) + " rows: only the first " +
           std::to_string(MaxDataRows) + " were used (the program takes at most " + std::to_string(MaxDataRows) + ")";
}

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
