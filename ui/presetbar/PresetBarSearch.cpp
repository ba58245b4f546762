// The bar's search and its star: starting and ending a search, the matches as the text changes,
// trying matches out, and the favourite of the current preset.
#include "ui/presetbar/PresetBar.h"

#include "ui/controls/UiLanguage.h"

namespace tavemark
{

namespace
{

// u8 literals are char8_t from C++20 on and plain char before.
template <typename C> juce::String utf8(const C* text)
{
    return juce::String::fromUTF8(reinterpret_cast<const char*>(text));
}

} // namespace

juce::String PresetBar::noMatchText(bool onlyFavourites, bool anyWords, bool english)
{
    if (onlyFavourites && !anyWords)
        return english ? juce::String("No favourites yet. The star marks the preset playing")
                       : utf8(u8"お気に入りはまだありません。星で今のプリセットに印を付けます");
    if (onlyFavourites)
        return english ? juce::String("No favourite matches") : utf8(u8"一致するお気に入りはありません");
    return english ? juce::String("No preset matches") : utf8(u8"一致するプリセットはありません");
}

juce::String PresetBar::searchPrompt(bool english)
{
    return english ? juce::String("Name, category or pack") : utf8(u8"名前・カテゴリー・パックで探す");
}

void PresetBar::startSearch(const juce::String& text)
{
    if (mode == Mode::confirming)
        return;
    cancelNaming();
    if (mode != Mode::searching)
    {
        // The sound playing now is what Escape goes back to.
        source.holdSound();
        tried = false;
        lastTried = -1;
        setMode(Mode::searching);
    }
    searchField.setText(text, juce::dontSendNotification);
    searchField.grabKeyboardFocus();
    searchField.moveCaretToEnd();
    updateResults();
}

void PresetBar::updateResults()
{
    if (mode != Mode::searching)
        return;
    if (!search.isCurrentFor(source))
        search.rebuild(source);

    const auto text = searchField.getText();
    const bool anyWords = !PresetSearch::words(text).empty();
    if (!anyWords && !favouritesOnly)
    {
        // Nothing typed yet: no list, rather than every preset there is.
        searchList.setResults({}, {});
        searchList.setVisible(false);
        return;
    }
    std::vector<int> found;
    if (favouritesOnly)
        search.find(text, found, [this](int index) { return source.isFavourite(index); });
    else
        search.find(text, found);
    searchList.setResults(std::move(found), noMatchText(favouritesOnly, anyWords, uiIsEnglish()));
    placeSearchList();
    searchList.setVisible(true);
}

void PresetBar::placeSearchList()
{
    // The list lies over the panel, under the bar: it goes into the bar's highest ancestor that
    // draws at the bar's own scale (the panel inside a scaled editor, or the window in a test).
    juce::Component* host = listHost.getComponent();
    if (host == nullptr || !host->isParentOf(this))
    {
        host = this;
        while (host->getParentComponent() != nullptr && host->getTransform().isIdentity())
            host = host->getParentComponent();
    }
    if (searchList.getParentComponent() != host)
        host->addChildComponent(searchList);

    const juce::Rectangle<int> below(display.getX(), display.getBottom() + 2,
                                     deleteButton.getRight() - display.getX(), searchList.preferredHeight());
    auto area = host == this ? below : host->getLocalArea(this, below);
    if (host != this && area.getBottom() > host->getHeight())
        area.setBottom(std::max(host->getHeight(), area.getY() + SearchList::rowHeight + 2));
    searchList.setBounds(area);
    searchList.toFront(false);
}

void PresetBar::stepSearch(int rows)
{
    if (mode != Mode::searching || searchList.getResults().empty())
        return;
    const int from = searchList.getSelectedRow();
    // The first step from the field selects the first row itself if nothing was tried yet.
    searchList.setSelectedRow(tried ? from + rows : (rows > 0 ? from : from + rows));
    const int index = searchList.getResults()[static_cast<size_t>(searchList.getSelectedRow())];
    tried = true;
    lastTried = index;
    source.load(index); // plays the preset as stored, even when it is the one playing
}

void PresetBar::acceptSearch()
{
    if (mode != Mode::searching)
        return;
    const auto& results = searchList.getResults();
    const int row = searchList.getSelectedRow();
    if (row < 0 || results.empty())
    {
        // Nothing to keep: Return on an empty list closes the search like Escape.
        cancelSearch();
        return;
    }
    const int index = results[static_cast<size_t>(row)];
    const bool playing = tried && lastTried == index && source.currentIndex() == index;
    endSearch();
    if (!playing)
        source.load(index);
}

void PresetBar::cancelSearch()
{
    if (mode != Mode::searching)
        return;
    const bool wasTried = tried;
    endSearch();
    // Only a search that played something has a sound to go back to; otherwise the sound is
    // left untouched (and the host hears of no parameter change).
    if (wasTried)
        source.returnToHeldSound();
}

void PresetBar::endSearch()
{
    tried = false;
    lastTried = -1;
    searchList.setVisible(false);
    if (auto* host = searchList.getParentComponent())
        host->removeChildComponent(&searchList);
    setMode(Mode::browsing);
}

void PresetBar::setFavouritesOnly(bool only)
{
    favouritesOnly = only;
    updateStar();
    updateResults();
}

void PresetBar::starPressed()
{
    if (mode == Mode::searching)
    {
        setFavouritesOnly(!favouritesOnly);
        return;
    }
    cancelNaming();
    const int index = source.currentIndex();
    if (index >= 0)
        source.setFavourite(index, !source.isFavourite(index)); // the source reports the change
    updateStar();
}

void PresetBar::updateStar()
{
    if (mode == Mode::searching)
    {
        favouriteButton.setEnabled(true);
        favouriteButton.setToggleState(favouritesOnly, juce::dontSendNotification);
        return;
    }
    const int index = source.currentIndex();
    favouriteButton.setEnabled(index >= 0);
    favouriteButton.setToggleState(index >= 0 && source.isFavourite(index), juce::dontSendNotification);
}

juce::String PresetBar::helpIdAt(juce::Point<int> position) const
{
    if (searchList.isShowing() && searchList.getParentComponent() != nullptr)
    {
        const auto inList = searchList.getLocalPoint(this, position);
        if (searchList.getLocalBounds().contains(inList))
            return "preset-search-results";
    }
    if (searchButton.isVisible() && searchButton.getBounds().contains(position))
        return "preset-search";
    if (favouriteButton.isVisible() && favouriteButton.getBounds().contains(position))
        return mode == Mode::searching ? "preset-favourites-only" : "preset-favourite";
    if (searchField.isVisible() && searchField.getBounds().contains(position))
        return "preset-search-field";
    return {};
}

} // namespace tavemark
