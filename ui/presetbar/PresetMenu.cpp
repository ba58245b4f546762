// The preset menu of the bar: FACTORY (lone entries and sub-menus by group, packs with their
// delete item), USER and the file actions, and what a chosen id does.
#include "ui/presetbar/PresetBar.h"

#include <unordered_map>
#include <vector>

namespace tavemark
{

namespace
{

constexpr int shortFactoryIds = 1000;   // entries 0..999 have the ids 1..1000
constexpr int firstUserItemId = 1001;
constexpr int shortUserIds = 999;       // user presets 0..998 have the ids 1001..1999

// A FACTORY entry standing alone (empty group name) or a group with its entries, in the order
// the first of them appears in the list.
struct FactorySlot
{
    juce::String group;
    // Indices into the source's list, in ascending order. A lone entry has exactly one, which
    // buildMenu reads with front().
    std::vector<int> entries;
};

// One pass over the factory entries. Groups "", "A", "", "A" give three slots: entry 0 alone, "A"
// with 1 and 3, entry 2 alone. A group therefore stays together at the place of its first entry,
// even when its entries are scattered through the list.
std::vector<FactorySlot> factorySlots(const PresetSource& source)
{
    std::vector<FactorySlot> slots;
    std::unordered_map<juce::String, size_t> slotOfGroup;
    const int count = source.factoryCount();
    for (int i = 0; i < count; ++i)
    {
        auto group = source.groupNameAt(i);
        if (group.isEmpty())
        {
            slots.push_back({{}, {i}});
            continue;
        }
        // The map holds positions rather than pointers, since push_back may move the slots.
        // slots.size() is the position a new slot is about to get; for a known group nothing is
        // added and the iterator leads to its earlier slot. The key is a copy, so the name can
        // still be moved into the slot below.
        const auto [it, added] = slotOfGroup.try_emplace(group, slots.size());
        if (added)
            slots.push_back({std::move(group), {}});
        slots[it->second].entries.push_back(i);
    }
    return slots;
}

// Pads to two digits and lets longer numbers grow: "F", 7 gives "F07", while 120 gives "F120".
juce::String itemText(const char* section, int number, const juce::String& name)
{
    return section + juce::String(number).paddedLeft('0', 2) + "  " + name;
}

} // namespace

// The + 1 keeps id 0 free, which a popup menu reports when it is closed without a choice. Index
// 999 gets id 1000; index 1000 gets moreFactoryItemBase + 1000, the whole index on top of the
// base, so handleMenuResult only has to subtract that base.
int PresetBar::factoryItemId(int index)
{
    return index < shortFactoryIds ? index + 1 : moreFactoryItemBase + index;
}

// Takes the number within the user presets, from 0, not the index in the whole list. User preset
// 998 gets id 1999, and 999 goes on at moreUserItemBase + 999.
int PresetBar::userItemId(int userNumber)
{
    return userNumber < shortUserIds ? firstUserItemId + userNumber : moreUserItemBase + userNumber;
}

juce::PopupMenu PresetBar::buildMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLook);

    const int current = source.currentIndex();
    const int factoryCount = source.factoryCount();

    // The ids of the delete items are positions in this list, so it has to be refilled together
    // with the menu and stay untouched until the choice is handled.
    packNames.clearQuick();

    // The player's favourites first, in list order, with the badges the display shows.
    bool anyFavourite = false;
    for (int i = 0; i < source.size(); ++i)
    {
        if (!source.isFavourite(i))
            continue;
        if (!anyFavourite)
            menu.addSectionHeader("FAVOURITES");
        anyFavourite = true;
        juce::PopupMenu::Item item(LcdDisplay::badgeText(i, factoryCount) + "  " + source.nameAt(i));
        // The same preset appears again in its own section below, so it gets a second id from a
        // separate range. Both items load it, and both are ticked while it is current.
        item.itemID = favouriteItemBase + i;
        item.isTicked = i == current;
        menu.addItem(std::move(item));
    }
    if (anyFavourite)
        menu.addSeparator();

    menu.addSectionHeader("FACTORY");
    const auto factoryItem = [&](int i)
    {
        juce::PopupMenu::Item item(itemText("F", i + 1, source.nameAt(i)));
        item.itemID = factoryItemId(i);
        item.isTicked = i == current;
        return item;
    };
    for (const auto& slot : factorySlots(source))
    {
        if (slot.group.isEmpty())
        {
            menu.addItem(factoryItem(slot.entries.front()));
            continue;
        }
        juce::PopupMenu sub;
        bool holdsCurrent = false;
        for (const int i : slot.entries)
        {
            sub.addItem(factoryItem(i));
            holdsCurrent = holdsCurrent || i == current;
        }
        // Every group is added, pack or not. The size after adding is the position plus one, hence
        // the - 1 below: the third group's item has the id firstPackItemId + 2 and is found again
        // as packNames[2].
        packNames.add(slot.group);
        if (source.isPack(slot.group))
        {
            sub.addSeparator();
            sub.addItem(firstPackItemId - 1 + packNames.size(), "Delete this pack...");
        }
        // The last argument ticks the sub-menu's own line, so the current preset can be traced
        // without opening each group.
        menu.addSubMenu(slot.group, std::move(sub), true, nullptr, holdsCurrent);
    }

    // User presets follow the factory ones in the source's list, so user number n has the index
    // factoryCount + n.
    const int userCount = source.size() - factoryCount;
    if (userCount > 0)
    {
        menu.addSeparator();
        menu.addSectionHeader("USER");
        for (int n = 0; n < userCount; ++n)
        {
            const int index = factoryCount + n;
            juce::PopupMenu::Item item(itemText("U", n + 1, source.nameAt(index)));
            item.itemID = userItemId(n);
            item.isTicked = index == current;
            menu.addItem(std::move(item));
        }
    }

    if (source.hasFileActions())
    {
        menu.addSeparator();
        menu.addItem(exportItemId, "Export current...");
        menu.addItem(importItemId, "Import...");
    }
    return menu;
}

// Naming and searching end before the menu is built, because cancelSearch may bring back the held
// sound and buildMenu reads the current index for its ticks.
void PresetBar::showMenu()
{
    cancelNaming();
    cancelSearch();
    auto menu = buildMenu();
    menuShowing = true;
    // The menu returns at once and reports later, when the bar may already be gone. The callback
    // also runs when the menu is dismissed, which is what clears menuShowing in that case.
    juce::Component::SafePointer<PresetBar> safeThis(this);
    menu.showMenuAsync(juce::PopupMenu::Options()
                           .withTargetComponent(&display)
                           .withMinimumWidth(display.getWidth())
                           .withStandardItemHeight(menuItemHeight),
                       [safeThis](int result)
                       {
                           if (safeThis == nullptr)
                               return;
                           safeThis->menuShowing = false;
                           safeThis->handleMenuResult(result);
                       });
}

// Turns an id back into what buildMenu gave it to. The order of the tests matters: the user range
// is only tested from above, relying on ids up to 1000 having been taken before it. With 120
// factory presets, id 1001 loads index 120, the first user preset.
void PresetBar::handleMenuResult(int itemId)
{
    const int factoryCount = source.factoryCount();
    if (itemId <= 0)
        return;
    if (itemId >= favouriteItemBase)
        source.load(itemId - favouriteItemBase);
    else if (itemId <= shortFactoryIds)
        source.load(itemId - 1);
    else if (itemId < firstUserItemId + shortUserIds)
        source.load(factoryCount + itemId - firstUserItemId);
    else if (itemId == exportItemId)
        chooseExportFile();
    else if (itemId == importItemId)
        chooseImportFile();
    else if (itemId >= firstPackItemId && itemId < moreFactoryItemBase)
    {
        // Choosing the item deletes nothing yet: the name is kept in pendingPack and the question
        // is put first.
        const int pack = itemId - firstPackItemId;
        if (pack < packNames.size())
        {
            pendingPack = packNames[pack];
            confirmDelete(deletePackQuestion(pendingPack));
        }
    }
    else if (itemId >= moreFactoryItemBase && itemId < moreUserItemBase)
        source.load(itemId - moreFactoryItemBase);
    else if (itemId >= moreUserItemBase && itemId < favouriteItemBase)
        source.load(factoryCount + itemId - moreUserItemBase);
}

} // namespace tavemark
