/*
 * Turns clicks on the tabs and page buttons into page requests to the panel, and lights the
 * buttons when showPage reports the page. A click lights nothing itself, so the lights follow the
 * page actually shown, however it was chosen.
 */
#include "ui/panel/sections/PageTabs.h"

#include "ui/panel/KorvaFmPanel.h"

namespace kf::ui
{

namespace
{

using layout::Ctl;

// The page each page button shows.
int pageOf(Ctl key)
{
    switch (key)
    {
        case Ctl::editPageOp: return layout::pageOp;
        case Ctl::editPageLfo: return layout::pageLfo;
        case Ctl::editPageAlg: return layout::pageAlg;
        default: return layout::pageKorva;
    }
}

} // namespace

PageTabs::PageTabs(KorvaFmPanel& p) : PanelSection(p, layout::Section::pageTabs)
{
    makeSelectButton(Ctl::tabKorva).onClick = [this] { panel.showPage(layout::pageKorva); };
    makeSelectButton(Ctl::tabEdit).onClick = [this] { panel.showLastEditPage(); };
    // key is captured by value because the loop variable is gone by the time a click arrives.
    for (const Ctl key : {Ctl::editPageOp, Ctl::editPageLfo, Ctl::editPageAlg})
        makeSelectButton(key).onClick = [this, key] { panel.showPage(pageOf(key)); };
}

void PageTabs::showPage(int page)
{
    auto lit = [this](Ctl key, bool on) { static_cast<tavemark::TavemarkSelectButton*>(panel.findControl(key))->setLit(on); };
    lit(Ctl::tabKorva, page == layout::pageKorva);
    // Any page but KORVA counts as EDIT: on the LFO page both EDIT and LFO are lit.
    lit(Ctl::tabEdit, page != layout::pageKorva);
    for (const Ctl key : {Ctl::editPageOp, Ctl::editPageLfo, Ctl::editPageAlg})
        lit(key, page == pageOf(key));
    PanelSection::showPage(page);
}

} // namespace kf::ui
