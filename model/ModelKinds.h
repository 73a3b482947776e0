#pragma once
// The four calculation models (fitrex::Model, the type of the workspace's ModelKind): their
// selector texts (also the results window's model names), their numbers and the columns each
// uses. The number 1..4 lives only at the edges that carry one (--model N of the batch tool, its
// JSON output, the selector's item); everything else names the model. Texts are UTF-8.
#include <array>
#include <string_view>

#include "model/Workspace.h"

namespace fitrex {

// The selector's texts, in the order of the models' numbers 1..4 (the selector's items).
inline constexpr std::array<std::string_view, 4> ModelTexts = {
    "Регрессионные модели",
    "Множественная корреляция Y=F(X1,X2)",
    "Множественная корреляция Y=F(X1,X2,X3)",
    "Автокорреляция (параметр Y)",
};

// The four models in the order of their numbers.
inline constexpr std::array<Model, 4> AllModels = {Model::PairRegression, Model::MultipleX1X2, Model::MultipleX1X2X3,
                                                   Model::Autocorrelation};

// The model's number 1..4 (0 for None).
constexpr int ModelNumber(Model model) { return static_cast<int>(model); }

// The model of number 1..4; None for any other number.
constexpr Model ModelOfNumber(int number)
{
    return number >= 1 && number <= static_cast<int>(ModelTexts.size()) ? static_cast<Model>(number) : Model::None;
}

// The model whose text is exactly `text`; None for any other text.
constexpr Model ModelOfText(std::string_view text)
{
    for (std::size_t i = 0; i < ModelTexts.size(); ++i)
        if (ModelTexts[i] == text)
            return ModelOfNumber(static_cast<int>(i) + 1);
    return Model::None;
}

// The data columns a model reads besides Y (which every model reads, None included).
constexpr bool UsesX1(Model model)
{
    return model == Model::PairRegression || model == Model::MultipleX1X2 || model == Model::MultipleX1X2X3;
}
constexpr bool UsesX2(Model model) { return model == Model::MultipleX1X2 || model == Model::MultipleX1X2X3; }
constexpr bool UsesX3(Model model) { return model == Model::MultipleX1X2X3; }

} // namespace fitrex
