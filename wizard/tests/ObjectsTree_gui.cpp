// The object tree alone: the image rows, object counts, folder labels and the index.
#include <gtest/gtest.h>

#include "DataBaseObjectsTree.h"

namespace
{

// Builds a small tree for each case through InsertItem, so the image depends on the parents really
// present. ChooseImage is tested directly in the next test.
TEST(ObjectsTree, ImagesFollowTheFirstMatchingRow)
{
    struct Case
    {
        const char* Grand;  // the parent's parent ("" none)
        const char* Parent; // "" for a root item
        const char* Text;
        // Passed on to InsertItem unchanged. It can matter even under the same parent names, so it
        // is set for each case.
        bool UnderFolder;
        bool IsObject;
        int Image;
        const char* Label;
    };
    // "Stored" gets the longer label "Stored Procedures", while the other labels stay as given.
    // Names must match closely: an object below "Event" gets 26, but one below "Events" gets the
    // fallback 1.
    const Case cases[] = {
        {"", "", "Query", false, true, 3, "Query"},
        {"", "Database", "Views", false, false, 15, "Views"},
        {"Views", "View1", "v", true, false, 15, "v"},
        {"", "Views", "v_orders", false, true, 16, "v_orders"},
        {"", "Database", "Stored", false, false, 12, "Stored Procedures"},
        {"", "Stored Procedures", "p_add", false, true, 11, "p_add"},
        {"", "Database", "Triggers", false, false, 17, "Triggers"},
        {"", "Functions", "f", false, true, 14, "f"},
        {"", "Database", "Packages", false, false, 9, "Packages"},
        {"", "Database", "UserDefinedTypes", false, false, 20, "UserDefinedTypes"},
        {"", "UserAccounts", "u", false, true, 19, "u"},
        {"", "Sequences", "s", false, true, 21, "s"},
        {"", "Database", "Exceptions", false, false, 25, "Exceptions"},
        {"", "Database", "Events", false, false, 25, "Events"},
        // A label that goes on after "Events" falls through to the later rows.
        {"", "Database", "Events2", false, false, 1, "Events2"},
        {"", "Event", "e", false, true, 26, "e"},
        {"", "Events", "e", false, true, 1, "e"},
        {"", "Database", "Synonyms", false, false, 23, "Synonyms"},
        {"", "Database", "Tables", false, false, 3, "Tables"},
        {"Tables", "public", "orders", true, true, 4, "orders"},
        {"Tables", "public", "orders", true, false, 4, "orders"},
        {"Database", "Tables", "public", true, false, 3, "public"},
        {"", "Database", "Other", false, false, 1, "Other"},
        {"", "", "views", false, false, 1, "views"}, // case-sensitive
    };
    for (const Case& c : cases)
    {
        // A new tree for each case keeps items of earlier cases from playing a part.
        CDataBaseObjectsTree tree;
        QTreeWidgetItem* parent = nullptr;
        // The chain is built from the top, and empty names are left out. For {"Tables", "public",
        // "orders"} the item lands in Tables/public; with both names empty, parent stays null and
        // the item becomes a root.
        if (*c.Grand != 0)
            parent = tree.InsertItem(c.Grand, nullptr, nullptr, false, false);
        if (*c.Parent != 0)
            parent = tree.InsertItem(c.Parent, parent, nullptr, false, false);
        QTreeWidgetItem* item = tree.InsertItem(c.Text, parent, nullptr, c.UnderFolder, c.IsObject);
        // The image number is kept in the item's data, so the test can compare numbers and needs
        // to check the icon only for being present.
        EXPECT_EQ(item->data(0, CDataBaseObjectsTree::kImageRole).toInt(), c.Image)
            << c.Parent << "/" << c.Text;
        EXPECT_EQ(item->text(0).toStdString(), c.Label);
        EXPECT_FALSE(item->icon(0).isNull());
    }
}

TEST(ObjectsTree, EveryImageRowIsTheFirstMatchForItsCase)
{
    // The text "x" is used where the reference or the folder kind is to decide, so that the item's
    // own name does not select the row. "Tables" as reference gives 4 for an object; as folder
    // kind it gives 3 for a folder, but 1 for an object.
    struct Case
    {
        const char* Text;
        const char* Reference; // the kind or schema above
        const char* KindFolder;
        bool IsObject;
        int Image;
    };
    // One case per row of the image table in its order, then the fallback.
    const Case cases[] = {
        {"Query", "", "", true, 3},
        {"Views", "", "", false, 15},
        {"x", "", "View1", false, 15},
        {"x", "Views", "", true, 16},
        {"Stored", "", "", false, 12},
        {"x", "", "StoredProcedures", false, 12},
        {"x", "Stored Procedures", "", true, 11},
        {"Triggers", "", "", false, 17},
        {"x", "", "Trigger", false, 17},
        {"x", "Triggers", "", true, 18},
        {"Functions", "", "", false, 13},
        {"x", "", "Functions", false, 13},
        {"x", "Functions", "", true, 14},
        {"Packages", "", "", false, 9},
        {"x", "", "Package", false, 9},
        {"x", "Packages", "", true, 10},
        {"UserAccounts", "", "", false, 20},
        {"UserDefinedTypes", "", "", false, 20},
        {"x", "UserAccounts", "", true, 19},
        {"x", "UserDefinedTypes", "", true, 19},
        {"Sequences", "", "", false, 22},
        {"x", "", "Sequences", false, 22},
        {"x", "Sequences", "", true, 21},
        {"Exceptions", "", "", false, 25},
        {"x", "Exceptions", "", true, 26},
        {"Events", "", "", false, 25},
        {"x", "Event", "", true, 26},
        {"Synonyms", "", "", false, 23},
        {"x", "", "Synonym", false, 23},
        {"x", "Synonyms", "", true, 24},
        {"Tables", "", "", true, 3},
        {"x", "", "Tables", false, 3},
        {"x", "Tables", "", true, 4},
        {"x", "", "", false, 1},
        // A folder row refuses an object; exact rows refuse longer names.
        {"Views", "", "", true, 1},
        {"Events2", "", "", false, 1},
        {"x", "Events", "", true, 1},
        {"x", "", "Tables", true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDataBaseObjectsTree::ChooseImage(c.Text, c.Reference, c.KindFolder, c.IsObject), c.Image)
            << c.Text << "/" << c.Reference << "/" << c.KindFolder << "/" << c.IsObject;
}

TEST(ObjectsTree, CountsLabelsAndIndex)
{
    CDataBaseObjectsTree tree;
    QTreeWidgetItem* root = tree.InsertItem("Database", nullptr, nullptr, false, false);
    QTreeWidgetItem* tables = tree.InsertItem("Tables", root, nullptr, false, false);
    QTreeWidgetItem* views = tree.InsertItem("Views", root, nullptr, false, false);
    QTreeWidgetItem* schema = tree.InsertItem("public", tables, nullptr, true, false);
    QTreeWidgetItem* orders = tree.InsertItem("orders", schema, nullptr, true, true);
    QTreeWidgetItem* items = tree.InsertItem("items", schema, nullptr, true, true);
    // ~5 is -6, so one object carries a negative number and the other a positive one. Both must be
    // counted.
    orders->setData(0, CDataBaseObjectsTree::kObjectRole, ~5);
    items->setData(0, CDataBaseObjectsTree::kObjectRole, 6);
    // Counts objects at any depth below the item: orders and items lie three levels below the
    // root. The folders Tables, Views and public add nothing.
    EXPECT_EQ(tree.GetObjectsCount(root), 2);
    EXPECT_EQ(tree.GetObjectsCount(tables), 2);
    EXPECT_EQ(tree.GetObjectsCount(views), 0);

    // A selection count is stored under the parent's name, the separator and the item's own name.
    tree.m_selectionCounts[QString("Database") + CDataBaseObjectsTree::kCountSeparator + "Tables"] = 1;
    tree.m_selectionCounts[QString("Tables") + CDataBaseObjectsTree::kCountSeparator + "public"] = 1;
    // The first %d receives the number of objects in the tree and the second the selection count,
    // so "2 of 1" is the expected order here. The return value is the number of objects below the
    // root.
    EXPECT_EQ(tree.UpdateObjectsItemView(root, "%s (%d of %d items)"), 2);
    // The root's figure sums the counts whose keys begin with "Database".
    EXPECT_EQ(root->text(0), "Database (2 of 1 items)");
    EXPECT_EQ(tables->text(0), "Tables (2 of 1 items)");
    EXPECT_EQ(views->text(0), "Views (0 of 0 items)");
    // No key begins with "public", so its 1 comes from the entry that joins Tables and public.
    EXPECT_EQ(schema->text(0), "public (2 of 1 items)");
    // An object keeps its plain label; figures are added to folders, even to an empty one such as
    // Views.
    EXPECT_EQ(orders->text(0), "orders");
    // A second pass reads the labels it wrote back to their base.
    EXPECT_EQ(tree.UpdateObjectsItemView(root, "%s (%d items selected)"), 2);
    // If the old figures were not taken off first, they would remain in front of the new ones.
    EXPECT_EQ(tables->text(0), "Tables (2 items selected)");

    // Upper and lower case do not matter, and the beginning of a label is enough.
    EXPECT_TRUE(tree.IsNodeMatch(tables, "tab"));
    // The new item is labelled "Stored Procedures", so two names that differ after "Stored" still
    // match.
    EXPECT_TRUE(tree.IsNodeMatch(tree.InsertItem("Stored", root, nullptr, false, false), "Stored Functions"));
    EXPECT_FALSE(tree.IsNodeMatch(nullptr, "Tables"));

    // The index is filled separately from the tree and finds an item by its kind and number. The 5
    // here is the plain number, while the item's data holds ~5.
    tree.SetItemIndex("Tables", 5, orders);
    tree.SetItemIndex("Tables", 6, items);
    EXPECT_EQ(tree.Find("Table", 5), orders); // the first five characters
    // Deleting an item must also drop its index entry, or Find would return a pointer to a
    // destroyed item. The entry of its sibling stays.
    tree.DeleteItem(orders);
    EXPECT_EQ(tree.Find("Tables", 5), nullptr);
    EXPECT_EQ(tree.Find("Tables", 6), items);
    tree.DeleteAllItems();
    EXPECT_EQ(tree.Find("Tables", 6), nullptr);
    // A kind that was not indexed gives null, just like an unknown number.
    EXPECT_EQ(tree.Find("Nothing", 1), nullptr);
}

// An empty root still has its label written, with zero for both figures, so the format must work
// when there is neither a child nor a selection count.
TEST(ObjectsTree, ARootWithoutChildrenCountsNothing)
{
    CDataBaseObjectsTree tree;
    QTreeWidgetItem* root = tree.InsertItem("Database", nullptr, nullptr, false, false);
    EXPECT_EQ(tree.UpdateObjectsItemView(root, "%s (%d of %d items)"), 0);
    EXPECT_EQ(root->text(0), "Database (0 of 0 items)");
}

} // namespace
