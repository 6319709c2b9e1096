#ifndef SHAPEGEN_FIGURES_FIGUREFORMULABLE_H
#define SHAPEGEN_FIGURES_FIGUREFORMULABLE_H

#include <string>

#include "shapegen/Figures/FigureOriented.h"
#include "shapegen/FormulaProcessor.h"

// An oriented figure that takes a formula as its alphanumeric parameter
// (at most 255 characters). The formula is parsed once when it is read; a
// formula that does not parse fails the figure's text, its place the
// processor's error position within the formula.
class FigureFormulable : public FigureOriented {
public:
    bool WordsNameFiles() const override { return false; }
    // Positions in the written parameter list; only Thickness is numeric.
    enum { Thickness = 0, FormulaAsString = 1, ParamNumber = 2 };

    FigureFormulable();
    ~FigureFormulable() override;

    // Trims the text and parses it as the formula; false with a message when
    // the text is longer than 255 characters or does not parse.
    bool ProcessAlphaParam(const char* token) override;

    const std::string& GetFormula() const { return formula; }

protected:
    std::string formula;
    FormulaProcessor prc;
};

#endif
