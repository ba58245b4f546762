#pragma once

#include "ui/panel/PanelSection.h"

namespace kf::ui
{

// KORVA and EDIT, and the OP, LFO and ALG buttons that choose among the EDIT pages (shown on
// those pages only). The tab of the page shown is lit, and so is its page button.
class PageTabs : public PanelSection
{
public:
    explicit PageTabs(KorvaFmPanel& panel);
    void showPage(int page) override;
};

} // namespace kf::ui
