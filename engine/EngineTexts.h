#pragma once
// The engine's warning texts and the checks that its classes share.
#include <string>

#include "core/MessageSink.h"

namespace fitrex::engine_texts {

inline constexpr const char* kTooFewData = "Слишком мало данных !";
inline constexpr const char* kStartAtZero = "Ввод надо выполнять с нулевого индекса !";
inline constexpr const char* kOnly1000 = "Расчет выполняется только для 1000 данных !";
inline constexpr const char* kOnly21 = "Формул только 21 !";
inline constexpr const char* kFalseCorrelation = "Возможна ложная корреляция !";
inline constexpr const char* kNoData = "Нет данных !";
// A column of the multiple-correlation models that takes one value: no correlation with it.
inline std::string ConstantColumn(const char* column) { return std::string("Столбец ") + column + " постоянен: расчет невозможен"; }

// Every engine message is a warning box with a single button.
inline void Warn(const std::string& text, MessageButton button = MessageButton::Cancel)
{
    ShowMessage(MessageKind::Warning, text, button);
}

// The index checks of both PutPoint methods, with the process-wide InputStarted.
bool AcceptIndex(int index);

} // namespace fitrex::engine_texts
