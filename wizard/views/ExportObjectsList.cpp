// The objects tab: trees, transfers, filters and the stylesheets' functions.
#include "ExportObjectsList.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

#include "DataExchangeManager.h"
#include "DatabaseInfo.h"
#include "ExportObjectsTree.h"
#include "IdentifierRules.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "NamePattern.h"
#include "OptionDataExchange.h"
#include "WzdPage.h"

namespace
{

// A kind as the project names it, with its name-list and count options.
struct KindOptions
{
    const char* Kind;
    int ListId;
    int CountId;
};

// SetDestinationObjects compares these names exactly, so they must be spelled like the kinds
// passed to it.
const KindOptions kKinds[] = {
    {"Tables", 477, 492},           {"Views", 479, 494},
    {"StoredProcedures", 481, 496}, {"Functions", 482, 497},
    {"Triggers", 483, 498},         {"Packages", 484, 499},
    {"UserAccounts", 485, 500},     {"UserDefinedTypes", 486, 501},
    {"Sequences", 487, 502},        {"Synonyms", 480, 495},
    {"Exceptions", 488, 503},       {"Events", 489, 504},
    {"Macros", 490, 505},
};

constexpr int kProjectFile = 507;
constexpr int kExportObjectsLoad = 1216;
constexpr int kExportObjectsSelectedSave = 1217;
constexpr int kDestinationExportObjectSave = 1221;

QString Base(const QTreeWidgetItem* item)
{
    return CDataBaseObjectsTree::BaseLabel(item);
}

// A value of zero or more is the object's position. The complement of a position marks a source
// object that already has its copy in the destination tree.
int Data(const QTreeWidgetItem* item)
{
    return item->data(0, CDataBaseObjectsTree::kObjectRole).toInt();
}

void SetData(QTreeWidgetItem* item, int value)
{
    item->setData(0, CDataBaseObjectsTree::kObjectRole, value);
}

// Returns the widget it was given, so creating and naming it fit into one expression.
template <typename T> T* Named(T* widget, const char* id)
{
    widget->setObjectName(id);
    return widget;
}

// Gives null while the widget is not inside the wizard's window, so callers must check the result.
CMigravaWzdDlg* SheetOf(const QWidget* widget)
{
    return qobject_cast<CMigravaWzdDlg*>(widget->window());
}

} // namespace

CDatabaseExportObjectsList::CDatabaseExportObjectsList(QWidget* parent) : CWzdOptDialog(515, parent)
{
    m_remove = Named(new QPushButton("<", this), "1062");
    m_removeAll = Named(new QPushButton("<<", this), "1064");
    m_add = Named(new QPushButton(">", this), "1061");
    m_addAll = Named(new QPushButton(">>", this), "1063");
    auto* filters = Named(new QPushButton("*.*", this), "1376");
    m_add->setToolTip("Add selected objects");
    m_remove->setToolTip("Remove selected objects");
    m_addAll->setToolTip("Add all objects");
    m_removeAll->setToolTip("Remove all objects");
    filters->setToolTip("Select filters");
    m_source = new CExportObjectsTree(0, this);
    m_destination = new CExportObjectsTree(1, this);
    // Both trees must exist before this loop, because a change of the current item leads to
    // UpdateButtons, which reads the two of them.
    for (CExportObjectsTree* tree : {m_source, m_destination})
    {
        // The trees know no handles themselves; they ask this tab for them, and a drop comes back
        // as a handle that DropItem looks up again.
        tree->HandleOf = [this](QTreeWidgetItem* item) { return Handle(item); };
        tree->OnDropItem = [this](int mode, unsigned handle) { DropItem(mode, handle); };
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    }

    auto* layout = new QGridLayout(this);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {m_add, m_addAll, m_remove, m_removeAll, filters})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addWidget(m_source, 0, 0);
    layout->addLayout(buttons, 0, 1);
    layout->addWidget(m_destination, 0, 2);

    connect(m_add, &QPushButton::clicked, this, &CDatabaseExportObjectsList::OnAddSelected);
    connect(m_remove, &QPushButton::clicked, this, &CDatabaseExportObjectsList::OnRemoveSelected);
    connect(m_addAll, &QPushButton::clicked, this, &CDatabaseExportObjectsList::OnAddAll);
    connect(m_removeAll, &QPushButton::clicked, this, &CDatabaseExportObjectsList::OnRemoveAll);
    connect(filters, &QPushButton::clicked, this, &CDatabaseExportObjectsList::OnFilters);
    UpdateButtons();
}

CDatabaseExportObjectsList::~CDatabaseExportObjectsList() = default;

// Adds this tab's functions to those of the base class. A stylesheet gets a folder handle from
// GetObjectsRoot and passes it back to InsertItem, SetObjectsCount or IsSelected. The functions
// hold this, so the returned object must not be used after the tab is gone.
xml::XsltExtensionObject CDatabaseExportObjectsList::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    const auto text = [](const XsltValue& v) { return QString::fromStdString(v.Text); };
    // XSLT numbers are floating point; the cast drops any fraction.
    const auto number = [](const XsltValue& v) { return static_cast<long>(v.Number); };
    xml::XsltExtensionObject object = CWzdOptDialog::Functions();
    object.Functions.push_back({"GetObjectsRoot",
                                {XsltKind::String, XsltKind::Boolean},
                                [this, text](const std::vector<XsltValue>& a)
                                { return XsltValue::FromNumber(GetObjectsRoot(text(a[0]), a[1].Boolean)); }});
    object.Functions.push_back(
        {"GetTargetObjectsRoot", {XsltKind::String}, [this, text](const std::vector<XsltValue>& a) {
             return XsltValue::FromNumber(GetTargetObjectsRoot(text(a[0])));
         }});
    object.Functions.push_back(
        {"InsertItem",
         {XsltKind::String, XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::Boolean},
         [this, text, number](const std::vector<XsltValue>& a)
         {
             return XsltValue::FromNumber(
                 InsertItem(text(a[0]), text(a[1]), number(a[2]), number(a[3]), a[4].Boolean));
         }});
    object.Functions.push_back({"SetObjectsCount",
                                {XsltKind::Number, XsltKind::Number},
                                [this, number](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromNumber(SetObjectsCount(number(a[0]), number(a[1])));
                                }});
    object.Functions.push_back(
        {"IsSelected", {XsltKind::Number, XsltKind::Number}, [this, number](const std::vector<XsltValue>& a) {
             return XsltValue::FromString(IsSelected(number(a[0]), number(a[1])).toStdString());
         }});
    object.Functions.push_back(
        {"SetDestinationObjects",
         {XsltKind::String, XsltKind::String, XsltKind::Number},
         [this, text, number](const std::vector<XsltValue>& a)
         { return XsltValue::FromBoolean(SetDestinationObjects(text(a[0]), text(a[1]), number(a[2]))); }});
    return object;
}

// Both directions run the same two exchanges on the project option, first for the objects and then
// for the destination. The stylesheets reach the trees through the functions object.
void CDatabaseExportObjectsList::DoDataExchange(bool save)
{
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    const xml::XsltExtensionObject functions = Functions();
    DDX_OptionXml(dx, functions, kProjectFile, kExportObjectsLoad, kExportObjectsSelectedSave);
    DDX_OptionXml(dx, functions, kProjectFile, kDestinationExportObjectSave, kDestinationExportObjectSave);
    // Saving leaves the trees as they are, so labels and buttons need a refresh only after a load.
    if (save)
        return;
    UpdateCounts();
    UpdateButtons();
    if (auto* page = CWzdPage::Of(this))
        page->UpdateWizardButtons();
}

// Gives the item a number that is counted up and not handed out again, so an old handle cannot
// come to mean a newer item.
unsigned CDatabaseExportObjectsList::Register(QTreeWidgetItem* item)
{
    const unsigned handle = m_nextHandle++;
    item->setData(0, CExportObjectsTree::kHandleRole, handle);
    m_items[handle] = item;
    return handle;
}

// Null for a handle whose item has been deleted. The transfer loops depend on this: they keep
// handles, not pointers, while items disappear.
QTreeWidgetItem* CDatabaseExportObjectsList::Item(unsigned handle) const
{
    const auto found = m_items.find(handle);
    return found != m_items.end() ? found->second : nullptr;
}

unsigned CDatabaseExportObjectsList::Handle(QTreeWidgetItem* item) const
{
    return item != nullptr ? item->data(0, CExportObjectsTree::kHandleRole).toUInt() : 0;
}

// Must run while the items still exist, because it reads the handles from them. It covers the
// whole branch, as deleting an item also deletes its children.
void CDatabaseExportObjectsList::Forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    m_items.erase(Handle(item));
}

void CDatabaseExportObjectsList::Delete(CExportObjectsTree* tree, QTreeWidgetItem* item)
{
    Forget(item);
    tree->DeleteItem(item);
}

// The handles go before the items, for the same reason as in Delete.
void CDatabaseExportObjectsList::DeleteAll(CExportObjectsTree* tree)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        Forget(tree->topLevelItem(i));
    tree->DeleteAllItems();
}

// The link is kept as a handle, so it gives null once the counterpart has been deleted and no
// dangling pointer remains.
QTreeWidgetItem* CDatabaseExportObjectsList::Counterpart(QTreeWidgetItem* item) const
{
    return item != nullptr ? Item(item->data(0, CExportObjectsTree::kCounterpartRole).toUInt()) : nullptr;
}

void CDatabaseExportObjectsList::Link(QTreeWidgetItem* item, unsigned counterpart)
{
    item->setData(0, CExportObjectsTree::kCounterpartRole, counterpart);
}

// Tells whether the branch has a schema level by measuring its full length. In Database / Tables /
// hr / emp the leaf has depth 3 and chain 1, the folder Tables has depth 1 and chain 3; both make
// 4. Without schemas the sum is 3.
bool CDatabaseExportObjectsList::WithSchemas(QTreeWidgetItem* item) const
{
    int depth = 0;
    for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent())
        ++depth;
    int chain = 1;
    // Follows first children only, so the first branch speaks for the others.
    for (QTreeWidgetItem* down = item; down->childCount() > 0; down = down->child(0))
        ++chain;
    return depth + chain == 4;
}

QTreeWidgetItem* CDatabaseExportObjectsList::ChildNamed(QTreeWidgetItem* parent, const QString& text) const
{
    // Compares base labels, because folder and schema labels carry counts that change.
    for (int i = 0; i < parent->childCount(); ++i)
        if (Base(parent->child(i)) == text)
            return parent->child(i);
    return nullptr;
}

// Inserts a folder, schema or object and gives it a handle. A sorted insert expects the children
// to be in order already, since it stops at the first greater one.
QTreeWidgetItem* CDatabaseExportObjectsList::InsertNode(CExportObjectsTree* tree, QTreeWidgetItem* parent,
                                                        const QString& text, bool sorted, bool isObject)
{
    QTreeWidgetItem* after = nullptr;
    if (sorted)
    {
        // The parent itself serves as a marker for "before the first child". With children b and
        // d, inserting c leaves after at b, while inserting a leaves the marker in place.
        after = parent;
        for (int i = 0; i < parent->childCount(); ++i)
        {
            if (QString::compare(Base(parent->child(i)), text, Qt::CaseInsensitive) > 0)
                break;
            after = parent->child(i);
        }
    }
    // Kind folders sit below the root, schema nodes below a folder, objects below either.
    int depth = 0;
    for (QTreeWidgetItem* up = parent->parent(); up != nullptr; up = up->parent())
        ++depth;
    // The depth is 0 for the root as parent, 1 for a kind folder and 2 for a schema. The flag is
    // thus set for a schema in a kind folder and for an object in a schema, the cases where
    // InsertItem has to look one level higher for the kind.
    const bool underFolder = isObject ? depth == 2 : depth == 1;
    QTreeWidgetItem* item = nullptr;
    if (sorted && after == parent)
    {
        // A null after means the last place in InsertItem, so the new item is appended and then
        // moved to the front.
        item = tree->InsertItem(text, parent, nullptr, underFolder, isObject);
        parent->removeChild(item);
        parent->insertChild(0, item);
    }
    else
        item = tree->InsertItem(text, parent, after, underFolder, isObject);
    Register(item);
    return item;
}

// An empty schema puts the object directly into the folder. Otherwise the schema node is created
// when its first object arrives; objects keep the order in which they are added.
QTreeWidgetItem* CDatabaseExportObjectsList::AddTreeLeaf(CExportObjectsTree* tree, QTreeWidgetItem* folder,
                                                         const QString& schema, const QString& name)
{
    QTreeWidgetItem* parent = folder;
    if (!schema.isEmpty())
    {
        parent = ChildNamed(folder, schema);
        if (parent == nullptr)
            parent = InsertNode(tree, folder, schema, false, false);
    }
    return InsertNode(tree, parent, name, false, true);
}

// Returns the handle of the source tree's folder for a kind, creating it in both trees if needed.
// It is also the place where a changed source or filter empties the trees, before any folder is
// looked up.
unsigned CDatabaseExportObjectsList::GetObjectsRoot(const QString& kind, bool onlyNew)
{
    std::string dataSource;
    std::string user;
    std::string folder;
    if (CMigravaWzdDlg* sheet = SheetOf(this))
    {
        dataSource = sheet->App()->GetSourceLoader().GetDataSource();
        user = sheet->App()->GetSourceLoader().GetUserName();
        folder = sheet->App()->GetProjectFolder();
    }
    // A different data source, user or project makes the loaded objects useless, and so does a new
    // filter.
    if (dataSource != m_dataSource || user != m_userName || folder != m_projectFolder ||
        m_filtersChanged != 0)
    {
        DeleteAll(m_source);
        DeleteAll(m_destination);
        // New filters must survive the rebuild they caused, so they are cleared only when the
        // source or project is what changed.
        if (m_filtersChanged != 0)
            m_filtersChanged = 0;
        else
        {
            m_dataSource = dataSource;
            m_userName = user;
            m_projectFolder = folder;
            m_filters.clear();
        }
        m_source->m_selectionCounts.clear();
        m_kinds.clear();
        m_schemas.clear();
        // Clears the name lists and counts of every kind, since they describe the selection just
        // removed from the destination tree.
        SetDestinationObjects("All", QString(), 0);
    }
    // The roots are created as a pair, so later code can take both once the source has one.
    if (m_source->topLevelItemCount() == 0)
    {
        Register(m_source->InsertItem("Database", nullptr, nullptr, false, false));
        Register(m_destination->InsertItem("Database", nullptr, nullptr, false, false));
    }
    QTreeWidgetItem* sourceRoot = m_source->topLevelItem(0);
    QTreeWidgetItem* destinationRoot = m_destination->topLevelItem(0);
    for (int i = 0; i < sourceRoot->childCount(); ++i)
        if (m_source->IsNodeMatch(sourceRoot->child(i), kind))
            return onlyNew ? 0 : Handle(sourceRoot->child(i));
    QTreeWidgetItem* sourceFolder = InsertNode(m_source, sourceRoot, kind, false, false);
    QTreeWidgetItem* destinationFolder = InsertNode(m_destination, destinationRoot, kind, false, false);
    // Linked in both directions, because objects move from source to destination and back, and
    // each transfer starts from the tree it takes from.
    Link(sourceFolder, Handle(destinationFolder));
    Link(destinationFolder, Handle(sourceFolder));
    sourceRoot->setExpanded(true);
    destinationRoot->setExpanded(true);
    return Handle(sourceFolder);
}

int CDatabaseExportObjectsList::ObjectsIn(CExportObjectsTree* tree, QTreeWidgetItem* item) const
{
    // GetObjectsCount would count a childless root as one object, so an empty tree is answered
    // here. A null item gives 0 too, which covers a tree without a root and a tree without a
    // current item.
    if (item == nullptr || (item->parent() == nullptr && item->childCount() == 0))
        return 0;
    return tree->GetObjectsCount(item);
}

// Gives 0 while nothing is selected. Otherwise the handle is that of the source folder, not the
// destination one, because GetObjectsRoot returns it.
unsigned CDatabaseExportObjectsList::GetTargetObjectsRoot(const QString& kind)
{
    if (ObjectsIn(m_destination, m_destination->topLevelItem(0)) == 0)
        return 0;
    return GetObjectsRoot(kind, false);
}

bool CDatabaseExportObjectsList::IsAppropriateObject(const QString& kind, const QString& schema,
                                                     const QString& name) const
{
    // No filters at all let everything through, but once there are some, a kind without its own
    // entry is refused. InsertItem therefore asks a second time with "All".
    if (m_filters.empty())
        return true;
    const auto range = m_filters.equal_range(kind);
    if (range.first == range.second)
        return false;
    DB_VERSION_INFO source;
    if (CMigravaWzdDlg* sheet = SheetOf(this))
    {
        source.primary.DbmsType = sheet->GetSourceDbmsType();
        source.primary.SubType = sheet->GetSourceDbmsSubType();
    }
    for (auto it = range.first; it != range.second; ++it)
    {
        std::string schemaPart;
        std::string namePart;
        // How a pattern splits into schema and name depends on the source database type, which is
        // why the version info is filled in first.
        SplitQualifiedName(it->second.toStdString(), schemaPart, namePart, source);
        // Both parts must match the same pattern; one matching pattern is enough.
        if (MatchNamePattern(schemaPart, schema.toStdString()) &&
            MatchNamePattern(namePart, name.toStdString()))
            return true;
    }
    return false;
}

// Adds one object of the source and, if selected, its copy in the destination. Returns the handle
// of the source leaf, or 0 if the folder is not a source folder or the filters keep the object
// out.
unsigned CDatabaseExportObjectsList::InsertItem(const QString& schema, const QString& name, long folder,
                                                long position, bool selected)
{
    QTreeWidgetItem* kindFolder = Item(static_cast<unsigned>(folder));
    if (kindFolder == nullptr || kindFolder->treeWidget() != m_source)
        return 0;
    const QString kind = Base(kindFolder);
    // Counted before the filters are applied, so the source labels can show how many of the
    // schema's objects are visible.
    ++m_source->m_selectionCounts[kind + CDataBaseObjectsTree::kCountSeparator + schema];
    bool known = false;
    const auto range = m_schemas.equal_range(kind);
    // The map allows several schemas per kind, so repeated pairs have to be kept out by this
    // search.
    for (auto it = range.first; it != range.second && !known; ++it)
        known = it->second == schema;
    if (!known)
        m_schemas.emplace(kind, schema);
    m_kinds[kind] = 1;
    const int at = static_cast<int>(position);
    if (IsAppropriateObject(kind, schema, name) || IsAppropriateObject("All", schema, name))
    {
        QTreeWidgetItem* leaf = AddTreeLeaf(m_source, kindFolder, schema, name);
        SetData(leaf, at);
        // The index entry lets IsSelected and the transfers find the leaf by kind and position.
        m_source->SetItemIndex(kind, at, leaf);
        leaf->setExpanded(true);
        const unsigned handle = Handle(leaf);
        // Adding keeps the source leaf and only marks it, so the handle taken above remains valid.
        if (selected)
            TransferObjectsListItem(m_source, leaf, m_destination, true);
        return handle;
    }
    // A selected object that the filters hide must not drop out of the selection: it goes into the
    // destination alone, without a leaf in the source tree.
    if (selected)
    {
        QTreeWidgetItem* counterpart = Counterpart(kindFolder);
        if (counterpart == nullptr)
            return 0;
        QTreeWidgetItem* leaf = AddTreeLeaf(m_destination, counterpart, schema, name);
        SetData(leaf, at);
        m_destination->SetItemIndex(kind, at, leaf);
        leaf->parent()->setExpanded(true);
        // With a schema level the kind folder is one step higher and has to be opened as well.
        if (WithSchemas(leaf))
            leaf->parent()->parent()->setExpanded(true);
    }
    return 0;
}

long CDatabaseExportObjectsList::SetObjectsCount(long folder, long count)
{
    QTreeWidgetItem* kindFolder = Item(static_cast<unsigned>(folder));
    // The key has the root's label in front, as UpdateObjectsItemView expects for a kind folder;
    // the root's own total is the sum of these entries.
    if (kindFolder != nullptr && kindFolder->treeWidget() == m_source)
        m_source->m_selectionCounts[Base(kindFolder->parent()) + CDataBaseObjectsTree::kCountSeparator +
                                    Base(kindFolder)] = static_cast<int>(count);
    return count;
}

QString CDatabaseExportObjectsList::IsSelected(long folder, long position)
{
    if (folder < 1)
        return QString();
    QTreeWidgetItem* kindFolder = Item(static_cast<unsigned>(folder));
    if (kindFolder == nullptr)
        return QString();
    // An object the filters keep out has no entry in the source index and is reported as ignored,
    // not as unselected.
    QTreeWidgetItem* leaf = m_source->Find(Base(kindFolder), static_cast<int>(position));
    if (leaf == nullptr)
        return "ignored";
    // A transferred leaf holds the complement of its position, which is negative even for position
    // 0.
    return Data(leaf) < 0 ? "selected" : "not selected";
}

// "All" writes the same list and count to each kind, which is how GetObjectsRoot clears them. An
// unknown kind changes nothing, and the result is still true.
bool CDatabaseExportObjectsList::SetDestinationObjects(const QString& kind, const QString& list, long count)
{
    IOptionExchange* exchange = GetOptionExchange();
    for (const KindOptions& entry : kKinds)
    {
        if (kind != "All" && kind != entry.Kind)
            continue;
        disp::Variant text = disp::Variant::FromText(list.toStdString());
        exchange->SetOptionValue(entry.ListId, &text);
        disp::Variant number = disp::Variant::FromInt32(static_cast<int32_t>(count));
        exchange->SetOptionValue(entry.CountId, &number);
    }
    return true;
}

// Moves a branch or a single object between the trees. Adding keeps the source leaf and marks it;
// removing deletes the item from the destination and clears the mark in the source. A leaf returns
// its item in the other tree; folders, schemas and skipped objects return null.
QTreeWidgetItem* CDatabaseExportObjectsList::TransferObjectsListItem(CExportObjectsTree* from,
                                                                     QTreeWidgetItem* item,
                                                                     CExportObjectsTree* to, bool add)
{
    if (item == nullptr)
        return nullptr;
    // Takes the children's handles before anything moves, since deleting while walking by index
    // would skip items.
    const auto movesOf = [this](QTreeWidgetItem* node)
    {
        std::vector<unsigned> children;
        for (int i = 0; i < node->childCount(); ++i)
            children.push_back(Handle(node->child(i)));
        return children;
    };
    if (item->parent() == nullptr || item->parent()->parent() == nullptr)
    {
        // The root or a kind folder: its children, each still there when its turn comes.
        for (const unsigned child : movesOf(item))
            TransferObjectsListItem(from, Item(child), to, add);
        return nullptr;
    }
    if (item->childCount() > 0)
    {
        // A schema node.
        QTreeWidgetItem* parentCounterpart = Counterpart(item->parent());
        if (parentCounterpart == nullptr)
            return nullptr;
        // The link can be empty or lead to a deleted node. Then a schema of the same name is used,
        // and only if there is none is a new one inserted in sorted place.
        QTreeWidgetItem* counterpart = Counterpart(item);
        if (counterpart == nullptr)
        {
            counterpart = ChildNamed(parentCounterpart, Base(item));
            if (counterpart == nullptr)
                counterpart = InsertNode(to, parentCounterpart, Base(item), true, false);
            Link(item, Handle(counterpart));
        }
        const unsigned handle = Handle(item);
        const unsigned counterpartHandle = Handle(counterpart);
        for (const unsigned child : movesOf(item))
            TransferObjectsListItem(from, Item(child), to, add);
        // Looked up again because removing the last object also deletes its schema node, so the
        // pointers from before the loop may no longer be valid.
        QTreeWidgetItem* still = Item(handle);
        QTreeWidgetItem* other = Item(counterpartHandle);
        if (still != nullptr && other != nullptr)
        {
            // The way back is linked only while the node still has objects.
            if (still->childCount() > 0)
                Link(other, handle);
            else if (!add)
            {
                Link(other, 0);
                Delete(from, still);
            }
        }
        parentCounterpart->setExpanded(true);
        return nullptr;
    }

    QTreeWidgetItem* parent = item->parent();
    QTreeWidgetItem* parentCounterpart = Counterpart(parent);
    // Happens when an object is moved on its own before its schema exists in the other tree. The
    // schema node is then found or created below the linked kind folder.
    if (parentCounterpart == nullptr)
    {
        QTreeWidgetItem* grandCounterpart = Counterpart(parent->parent());
        if (grandCounterpart != nullptr)
        {
            parentCounterpart = ChildNamed(grandCounterpart, Base(parent));
            if (parentCounterpart == nullptr)
                parentCounterpart = InsertNode(to, grandCounterpart, Base(parent), false, false);
            Link(parent, Handle(parentCounterpart));
            Link(parentCounterpart, Handle(parent));
            grandCounterpart->setExpanded(true);
        }
    }
    if (parentCounterpart == nullptr)
        return nullptr;
    const int position = Data(item);
    // The object is already in the destination; adding it again would make a second copy.
    if (position < 0)
        return nullptr;
    // Determined before anything is deleted, since the result depends on the item's place in its
    // branch.
    const bool schemaNode = WithSchemas(item);
    const QString kind = schemaNode ? Base(parent->parent()) : Base(parent);
    // To be called only after the item is deleted; it removes a schema node left without objects.
    // The other side is unlinked first so that it does not point to the deleted node.
    const auto dropEmptyParent = [&]
    {
        if (schemaNode && !add && parent->childCount() == 0)
        {
            Link(parentCounterpart, 0);
            Delete(from, parent);
        }
    };
    QTreeWidgetItem* result = nullptr;
    QTreeWidgetItem* other = to->Find(kind, position);
    // The way back for an object the source still shows. For position 5 the source leaf holds -6;
    // it gets 5 again, is repainted, and the destination item goes.
    if (other != nullptr && Data(other) == ~position)
    {
        SetData(other, position);
        CExportObjectsTree::PaintLeaf(other);
        Delete(from, item);
        dropEmptyParent();
        result = other;
    }
    else
    {
        // Reached when adding, and also when removing an object that has no source leaf because a
        // filter hid it; in that case the source gets a new leaf.
        QTreeWidgetItem* copy = InsertNode(to, parentCounterpart, item->text(0), true, true);
        SetData(copy, position);
        to->SetItemIndex(kind, position, copy);
        // The mark is set after the copy has taken the plain position. When removing, the item is
        // deleted right away, and DeleteItem can undo the complement to find its index key.
        SetData(item, ~position);
        CExportObjectsTree::PaintLeaf(item);
        if (!add)
        {
            Delete(from, item);
            dropEmptyParent();
        }
        result = copy;
    }
    parentCounterpart->setExpanded(true);
    return result;
}

// A null item stands for the current one. Painting is off for both trees until the move is done,
// so no half-finished state is drawn.
void CDatabaseExportObjectsList::TransferSelectedObjectsList(CExportObjectsTree* from, CExportObjectsTree* to,
                                                             bool add, QTreeWidgetItem* item)
{
    from->setUpdatesEnabled(false);
    to->setUpdatesEnabled(false);
    QTreeWidgetItem* caret = from->currentItem();
    // The current position moves on before the transfer, because the item may be deleted by it.
    // Dropping some other item leaves the current one alone.
    if (item == nullptr || item == caret)
    {
        item = caret;
        if (item != nullptr)
        {
            QTreeWidgetItem* parent = item->parent();
            QTreeWidgetItem* next = nullptr;
            if (parent != nullptr)
            {
                // Prefers the next sibling, then the previous one. For an only child it takes the
                // first child of the parent's next sibling, if there is one.
                const int at = parent->indexOfChild(item);
                if (at + 1 < parent->childCount())
                    next = parent->child(at + 1);
                else if (at > 0)
                    next = parent->child(at - 1);
                else if (QTreeWidgetItem* grand = parent->parent())
                {
                    const int up = grand->indexOfChild(parent);
                    if (up + 1 < grand->childCount() && grand->child(up + 1)->childCount() > 0)
                        next = grand->child(up + 1)->child(0);
                }
            }
            // With no neighbour found this is null and the tree is left without a current item.
            from->setCurrentItem(next);
        }
    }
    if (item != nullptr)
    {
        // The root goes through the transfer of the whole tree, which also scrolls both trees back
        // to the top.
        if (item->parent() == nullptr)
            TransferAllObjectsList(from, to, add);
        else
            TransferObjectsListItem(from, item, to, add);
    }
    from->setUpdatesEnabled(true);
    to->setUpdatesEnabled(true);
}

void CDatabaseExportObjectsList::TransferAllObjectsList(CExportObjectsTree* from, CExportObjectsTree* to,
                                                        bool add)
{
    // Handles again and not pointers, in keeping with the transfers that delete items as they go.
    std::vector<unsigned> top;
    for (int i = 0; i < from->topLevelItemCount(); ++i)
        top.push_back(Handle(from->topLevelItem(i)));
    for (const unsigned handle : top)
        TransferObjectsListItem(from, Item(handle), to, add);
    for (CExportObjectsTree* tree : {from, to})
        if (tree->topLevelItemCount() > 0)
            tree->scrollToItem(tree->topLevelItem(0));
}

// The source labels read like "Tables (2 of 5 items)", the destination ones like "Tables (2 items
// selected)". Either tree may still be without a root.
void CDatabaseExportObjectsList::UpdateCounts()
{
    if (QTreeWidgetItem* root = m_source->topLevelItem(0))
        m_source->UpdateObjectsItemView(root, "%s (%d of %d items)");
    if (QTreeWidgetItem* root = m_destination->topLevelItem(0))
        m_destination->UpdateObjectsItemView(root, "%s (%d items selected)");
}

void CDatabaseExportObjectsList::UpdateTransferBtnsState(CExportObjectsTree* tree, QPushButton* selected,
                                                         QPushButton* all)
{
    const bool any = ObjectsIn(tree, tree->topLevelItem(0)) > 0;
    all->setEnabled(any);
    // A current item with nothing to move, such as an empty kind folder, leaves this button off
    // even if the tree holds other objects.
    selected->setEnabled(any && ObjectsIn(tree, tree->currentItem()) > 0);
}

void CDatabaseExportObjectsList::UpdateButtons()
{
    UpdateTransferBtnsState(m_source, m_add, m_addAll);
    UpdateTransferBtnsState(m_destination, m_remove, m_removeAll);
}

// The order matters: the save puts the changed trees into the project option, and the load reads
// that option. The load also brings labels and buttons up to date.
void CDatabaseExportObjectsList::StoreAndReload()
{
    DoDataExchange(true);
    DoDataExchange(false);
}

void CDatabaseExportObjectsList::OnAddSelected()
{
    TransferSelectedObjectsList(m_source, m_destination, true, nullptr);
    StoreAndReload();
}

void CDatabaseExportObjectsList::OnRemoveSelected()
{
    // Removing is the same transfer in the other direction, with add off so that the items leave
    // the destination tree.
    TransferSelectedObjectsList(m_destination, m_source, false, nullptr);
    StoreAndReload();
}

void CDatabaseExportObjectsList::OnAddAll()
{
    TransferAllObjectsList(m_source, m_destination, true);
    StoreAndReload();
}

void CDatabaseExportObjectsList::OnRemoveAll()
{
    // Goes through the whole destination tree and leaves its kind folders in place, since only
    // objects and emptied schema nodes are deleted.
    TransferAllObjectsList(m_destination, m_source, false);
    StoreAndReload();
}

void CDatabaseExportObjectsList::DropItem(int mode, unsigned handle)
{
    QTreeWidgetItem* item = Item(handle);
    CExportObjectsTree* from = mode == 0 ? m_source : m_destination;
    // The handle is checked on arrival: the item may be gone, or may belong to the other tree than
    // the one the mode names.
    if (item == nullptr || item->treeWidget() != from)
        return;
    if (mode == 0)
        TransferSelectedObjectsList(m_source, m_destination, true, item);
    else
        TransferSelectedObjectsList(m_destination, m_source, false, item);
    StoreAndReload();
}

// Offers the kinds for which objects have been inserted since the last rebuild, with "All" at the
// end.
QStringList CDatabaseExportObjectsList::FilterTypes() const
{
    QStringList types;
    for (const auto& kind : m_kinds)
        types << kind.first;
    types << "All";
    return types;
}

FilterMap CDatabaseExportObjectsList::KnownPatterns() const
{
    // Works on a copy, so the extra "All" entry does not get into the schemas collected by
    // InsertItem.
    FilterMap known = m_schemas;
    known.emplace("All", QString());
    return known;
}

void CDatabaseExportObjectsList::SetFilters(const FilterMap& filters)
{
    m_filters = filters;
    // Only sets the flag. The trees are rebuilt when the next GetObjectsRoot call sees it, and
    // that call resets it.
    m_filtersChanged = 1;
}

void CDatabaseExportObjectsList::OnFilters()
{
    CSelectFilters dialog(m_filters, KnownPatterns(), FilterTypes(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetFilters(dialog.Selected());
    // A load without a save: the trees are refilled under the new filters from the project option
    // as it was last stored.
    DoDataExchange(false);
}
