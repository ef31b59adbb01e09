#pragma once

#include "brenlo_form.h"
#include "controls.h"
#include "types.h"

// The window Brenlo's code: keeps each row's decimal and hex boxes in step and
// repaints the swatch. The column whose box last took the focus leads.
class Brenlo final : public FormHandlers {
public:
    explicit Brenlo(Controls& controls) : controls_(controls) {}

    void txtd_Change(Integer Index) override;
    void txtd_GotFocus(Integer Index) override;
    void txtH_Change(Integer Index) override;
    void txtH_GotFocus(Integer Index) override;

    [[nodiscard]] Boolean decActiveValue() const { return decActive; }

private:
    void ShowRGB();

    Controls& controls_;
    Boolean decActive = False;  // True while a decimal box took the focus last
};
