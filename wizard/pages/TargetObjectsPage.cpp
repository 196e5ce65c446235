// The target objects page.
#include "TargetObjectsPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QStackedWidget>

#include <cstdlib>

#include "DataBaseObjectsTree.h"
#include "DataExchangeManager.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "MVDBModule.h"
#include "NameMappingPanels.h"
#include "ObjectOptionPanels.h"
#include "ObjectsNameConvertion.h"
#include "OptionDataExchange.h"
#include "OptionsTabBase.h"
#include "PageOptionMembers.h"
#include "SqlViewers.h"
#include "TypeMappingPanels.h"
#include "WzdPages.h"
#include "XMLDatabaseInfoBuilder.h"

namespace
{

// Shows the chosen database objects as a tree and, beside it, the option tabs of the selected
// node. Activation creates the tab controls once, empties the tree and runs the load exchange,
// whose stylesheet gets the page's functions to fill the tree and ask which node is active. A
// selection change saves the old tab and the page, then loads the new tab and the page again. A
// node name stored on every tree item is the key that finds its tab control. The level fields must
// be set before IsActive runs, and one flag keeps the page's own tree changes from counting as
// selections.
constexpr int kProjectFile = 507;
constexpr int kUseQuery = 491;
constexpr int kExportData = 462;
constexpr int kGenerateDdl = 464;
constexpr int kSpReturnStatus = 131;
constexpr int kChooseLoad = 1218;
constexpr int kChooseSave = 1219;
constexpr int kObjectMerge = 1232;
constexpr int kOracle = 1;
constexpr const char* kLabelFormat = "%s (%d items selected)";

// Goes through text and atoi, so an empty or non-numeric value counts as off.
bool IsOn(int id)
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return std::atoi(VariantToText(value).c_str()) != 0;
}

// One object kind: its kind node, schema node and object node, the object kind the name mapping
// is told, and the caption of the object's identifier tab.
struct KindNodes
{
    // Doubles as the key of the kind node's tab control, so it must equal the kind name handed to
    // GetObjectsRoot.
    const char* Kind;
    int KindTab;
    // Must be "Schema" followed by Object, because InsertItem puts the key together that way:
    // "Schema" and "View" give "SchemaView".
    const char* Schema; // null: the kind has no schema node
    int SchemaTab;
    const char* Object;
    int ObjectTab;
    // OnInitDialog tests these numbers directly: 5, 6 and 7 pick the sequence, procedure and
    // function tabs.
    int ObjectKind;
    const char* Caption;
};

// Tables are left out because their tabs differ too much; OnInitDialog builds them by hand.
const KindNodes kKinds[] = {
    {"Views", 1199, "SchemaView", 1400, "View", 1201, 2, "View"},
    {"StoredProcedures", 1202, "SchemaStoredProcedure", 1401, "StoredProcedure", 1203, 6, "Procedure"},
    {"Triggers", 1204, "SchemaTrigger", 1402, "Trigger", 1205, 8, "Trigger"},
    {"Functions", 1341, "SchemaFunction", 1403, "Function", 1342, 7, "Function"},
    {"Packages", 1366, "SchemaPackage", 1404, "Package", 1367, 9, "Package"},
    {"UserAccounts", 1439, nullptr, 0, "UserAccount", 1441, 4, "User Account"},
    {"UserDefinedTypes", 1476, nullptr, 0, "UserDefinedType", 1474, 12, "User Defined Type"},
    {"Sequences", 1442, "SchemaSequence", 1443, "Sequence", 1444, 5, "Sequence"},
    {"Synonyms", 1488, "SchemaSynonym", 1489, "Synonym", 1490, 3, "Synonym"},
    {"Exceptions", 1517, nullptr, 0, "Exception", 1518, 15, "Exception"},
    {"Events", 1592, nullptr, 0, "Event", 1593, 16, "Event"},
};

// The builders of one object's detailed XML by kind.
int BuildObject(CXMLDatabaseInfoBuilder& builder, const std::string& kind, const std::string& schema,
                const std::string& name)
{
    // The numbers must agree with the ObjectKind column of kKinds.
    static const std::pair<const char*, int> kBodies[] = {
        {"Views", 2},    {"StoredProcedures", 6}, {"Triggers", 8},          {"Functions", 7},
        {"Packages", 9}, {"UserAccounts", 4},     {"UserDefinedTypes", 12}, {"Sequences", 5},
        {"Synonyms", 3}, {"Exceptions", 15},      {"Events", 16},
    };
    if (kind == "Tables")
        return builder.BuildTableColumns(schema, name);
    for (const auto& body : kBodies)
        if (kind == body.first)
            return builder.BuildObjectBody(body.second, schema, name);
    // An unknown kind reports failure like a failed build would; Expand treats every negative
    // result as no XML.
    return -1;
}

// Drops what the session kept of a table's columns and their defaults and identities, so that
// they are read from the source again.
void DropCachedColumns(CXMLDatabaseInfoBuilder& builder, const std::string& schema, const std::string& name)
{
    IMVDBPtr<IMVDBObjectInfo> object;
    IMVDBPtr<IMVDBTableInfo> table;
    // When the object is not found or is no table, there is nothing to drop and the caller simply
    // goes on to build.
    if (builder.GetObjectByName(object.GetAddressOf(), 0, schema, name) != 0 ||
        object->QueryInterface(IMVDBTableInfo::GetIDI(), table.GetVoidAddressOf()) != 0 || !table)
        return;
    for (int32_t kind = 17; kind <= 20; ++kind)
        table->DropCachedObjects(kind);
}

// The text without its XML declaration.
std::string DeleteXMLVersion(std::string text)
{
    // Needed because Expand's result is placed inside another element, where an XML declaration is
    // not allowed. With the declaration at 0 and its "?>" at 19, 21 characters are erased. A
    // declaration without its end leaves the text as it is.
    const size_t start = text.find("<?xml");
    if (start == std::string::npos)
        return text;
    const size_t end = text.find("?>", start);
    if (end != std::string::npos)
        text.erase(start, end + 2 - start);
    return text;
}

QString BaseLabel(const QTreeWidgetItem* item)
{
    return item != nullptr ? CDataBaseObjectsTree::BaseLabel(item) : QString();
}

// The area of one node's tab control: the bar and its panels are placed by hand, so the area's size
// is the smallest one its tab control keeps for it.
class CPanelArea : public QWidget
{
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return minimumSize(); }
};

} // namespace

// Only the tree and an empty stack exist after construction; the tab controls wait for
// OnInitDialog, which reads options and the target.
CTargetObjectsPage::CTargetObjectsPage(const QString& title, QWidget* parent)
    : CWzdPage(-1, 0, IDD_TARGET_OBJECTS, title, parent), m_tree(new CDataBaseObjectsTree(this)),
      m_stack(new QStackedWidget(this))
{
    setSubTitle("Specify DDL (Data Definition Language) and Data Options");
    m_tree->setObjectName("1195");
    m_tree->setHeaderHidden(true);
    auto* layout = new QHBoxLayout(this);
    // The tree takes the width of its labels, the panels the rest.
    layout->addWidget(m_tree);
    layout->addWidget(m_stack, 1);
    // This signal also fires when code changes the current item, which is why the handler checks
    // m_selecting first.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &CTargetObjectsPage::OnSelChangedTree);
}

// The tab control must stay a direct child of its area: showing, hiding and ShownTab all reach the
// area through the tab's parentWidget(). Each node name may be added only once, since a second
// call would replace the map entry.
COptionsTabBase* CTargetObjectsPage::AddTabControl(const QString& nodeName, int controlId)
{
    auto* area = new CPanelArea(m_stack);
    auto* tab = new COptionsTabBase(area);
    tab->setObjectName(QString::number(controlId));
    m_stack->addWidget(area);
    m_tabs[nodeName] = tab;
    return tab;
}

void CTargetObjectsPage::OnInitDialog()
{
    // OnSetActive calls this on every visit, so the flag keeps the panels and what they hold from
    // being created again.
    if (m_initialised)
        return;
    m_initialised = true;
    const auto add = [](COptionsTabBase* tab, const QString& caption, CWzdOptDialog* panel)
    {
        panel->SetParentPtr(tab);
        tab->AddTab(caption, panel);
    };
    const auto combo = [](std::initializer_list<std::pair<const char*, CWzdOptDialog*>> tabs)
    {
        auto* panel = new CTabWithComboT;
        for (const auto& inner : tabs)
            panel->AddInnerTab(inner.first, inner.second);
        // The list is filled only after all inner tabs are in.
        panel->FillList();
        return panel;
    };
    const auto names = [](int kind, int templateId = 1363)
    {
        auto* panel = new CObjectsNameMapping(nullptr, templateId);
        panel->SetObjectType(kind);
        return panel;
    };
    const auto viewers = [&add](COptionsTabBase* tab, bool converted)
    {
        add(tab, "Source", new CViewSource(nullptr, false));
        if (converted)
            add(tab, "Target", new CPreviewConverted(nullptr));
    };
    // Both answers are taken once, here, and hold for as long as the page lives.
    const bool spOptions = GetOptionExchange()->IsOptionValid(kSpReturnStatus);
    const bool oracle = TargetDbmsType() == kOracle;

    COptionsTabBase* tab = AddTabControl("DataBaseObjects", 1206);
    add(tab, "DDL Options",
        combo({{"SQL Scripts", new CDDLOptionsCommonPage}, {"Object Names", new CObjectsNameConvertion}}));
    tab = AddTabControl("Query", 1337);
    add(tab, "Data Options",
        combo({{"Data", new CDataExportTablesDataOptions},
               {"Row", new CDataExportTablesRowsOptions},
               {"Text", new CDataExportTablesTextOptions}}));
    tab = AddTabControl("Tables", 1197);
    add(tab, "DDL Options",
        combo({{"Global Data Type Mapping", new CTablesTypesMapping},
               {"SQL Scripts", new CDDLScriptsOptions},
               {"Tables", new CDDLObjectsOptions}}));
    add(tab, "Data Options",
        combo({{"General", new CDataExportTablesRowsOptions},
               {"Formats", new CDataExportTablesDataOptions},
               {"Files", new CDataExportTablesTextOptions}}));
    add(tab, "Object Names", names(0));
    add(AddTabControl("SchemaTable", 1399), "Object Names", new CSchemaObjectsNameMapping);
    tab = AddTabControl("Table", 1198);
    add(tab, "Table", new CTableNameIdentifiers);
    add(tab, "DDL Options",
        combo({{"Data Type Mapping", new CTableTypesMapping}, {"Column Name Mapping", names(17, 1362)}}));

    // Sequences depend on the target. For Oracle they get name mapping and a converted preview
    // like the other kinds. For any other target the kind, schema and object nodes get the
    // identity mapping panels instead, and the object's "Target" tab is CMapToIdentity in place of
    // the preview.
    for (const KindNodes& kind : kKinds)
    {
        const bool sequences = kind.ObjectKind == 5;
        // The option tabs a kind node and its schema nodes share.
        const auto kindOptions = [&](COptionsTabBase* owner)
        {
            // Procedures get this panel only when option 131 is valid, functions get the same
            // panel class in every case.
            if (kind.ObjectKind == 6 && spOptions)
                add(owner, "SP Options", new CProceduresOptions);
            if (kind.ObjectKind == 7)
                add(owner, "Function Options", new CProceduresOptions);
            if (sequences)
                add(owner, "Sequences Options", new CSequencesOptions);
        };
        tab = AddTabControl(kind.Kind, kind.KindTab);
        if (sequences && !oracle)
            add(tab, "Object Names", new CMapsToIdentity);
        else
            add(tab, "Object Names", names(kind.ObjectKind));
        kindOptions(tab);
        // User accounts, user defined types, exceptions and events have no schema node, so their
        // objects hang directly under the kind.
        if (kind.Schema != nullptr)
        {
            tab = AddTabControl(kind.Schema, kind.SchemaTab);
            if (sequences && !oracle)
                add(tab, "Object Names", new CSchemaMapsToIdentity);
            else
                add(tab, "Object Names", new CSchemaObjectsNameMapping);
            kindOptions(tab);
        }
        tab = AddTabControl(kind.Object, kind.ObjectTab);
        add(tab, kind.Caption, new CTableNameIdentifiers);
        viewers(tab, !sequences || oracle);
        if (sequences && !oracle)
            add(tab, "Target", new CMapToIdentity);
    }
    // The stacked widget makes the first page added its current one, so that area has to be hidden
    // as well; nothing shows until ShowTab picks a tab.
    for (auto& entry : m_tabs)
        entry.second->parentWidget()->hide();
}

COptionsTabBase* CTargetObjectsPage::TabOf(const QString& nodeName) const
{
    const auto found = m_tabs.find(nodeName);
    return found != m_tabs.end() ? found->second : nullptr;
}

COptionsTabBase* CTargetObjectsPage::TabOf(const QTreeWidgetItem* item) const
{
    // An item without a node name gives an empty key, which no tab control has, so the result is
    // null.
    return item != nullptr ? TabOf(item->data(0, kTabRole).toString()) : nullptr;
}

COptionsTabBase* CTargetObjectsPage::ShownTab() const
{
    QWidget* area = m_stack->currentWidget();
    // Hiding an area leaves it the stack's current widget, so being current is not enough.
    // Visibility is asked relative to the stack, so the answer also holds while the page itself is
    // hidden.
    if (area == nullptr || !area->isVisibleTo(m_stack))
        return nullptr;
    for (const auto& entry : m_tabs)
        if (entry.second->parentWidget() == area)
            return entry.second;
    return nullptr;
}

// Null hides every area and leaves the panel side empty.
void CTargetObjectsPage::ShowTab(COptionsTabBase* tab)
{
    for (const auto& entry : m_tabs)
        if (entry.second != tab)
            entry.second->parentWidget()->hide();
    if (tab == nullptr)
        return;
    m_stack->setCurrentWidget(tab->parentWidget());
    // The explicit show is needed when the area is already current but was hidden, as
    // setCurrentWidget does nothing then.
    tab->parentWidget()->show();
}

// A builder given through SetBuilder wins. Otherwise the page must sit in the wizard dialog with
// an application attached; without them the result is null and Expand returns an empty text.
CXMLDatabaseInfoBuilder* CTargetObjectsPage::Builder() const
{
    if (m_builder != nullptr)
        return m_builder;
    if (CMigravaWzdDlg* sheet = qobject_cast<CMigravaWzdDlg*>(window()); sheet != nullptr && sheet->App())
        return &sheet->App()->GetSourceLoader().GetBuilder();
    return nullptr;
}

// Handles start at 1, so they never meet the 0 of GetObjectsRoot or the -1 of InsertItem.
// ClearTree does not reset the counter, so a handle from an earlier tree cannot reach an item of
// the new one.
long CTargetObjectsPage::Register(QTreeWidgetItem* item)
{
    const long handle = m_nextHandle++;
    m_items[handle] = item;
    return handle;
}

QTreeWidgetItem* CTargetObjectsPage::Item(long handle) const
{
    const auto found = m_items.find(handle);
    return found != m_items.end() ? found->second : nullptr;
}

// Deleting items can move the current item, and the flag keeps that from starting a save and load
// on a half-deleted tree. The handles are dropped too, because their item pointers are dead
// afterwards.
void CTargetObjectsPage::ClearTree()
{
    m_selecting = true;
    m_tree->DeleteAllItems();
    m_selecting = false;
    m_items.clear();
}

// Pairs each function name with its argument kinds and a call into the page. The entries hold the
// page's pointer, so the object must not outlive the page.
xml::XsltExtensionObject CTargetObjectsPage::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    const auto text = [](const XsltValue& v) { return QString::fromStdString(v.Text); };
    xml::XsltExtensionObject object;
    object.Functions.push_back(
        {"GetObjectsRoot", {XsltKind::String}, [this, text](const std::vector<XsltValue>& a) {
             return XsltValue::FromNumber(GetObjectsRoot(text(a[0])));
         }});
    object.Functions.push_back(
        {"InsertItem",
         {XsltKind::String, XsltKind::String, XsltKind::Number, XsltKind::Number, XsltKind::String},
         [this, text](const std::vector<XsltValue>& a)
         {
             return XsltValue::FromNumber(InsertItem(text(a[0]), text(a[1]), static_cast<long>(a[2].Number),
                                                     static_cast<long>(a[3].Number), text(a[4])));
         }});
    object.Functions.push_back({"IsActive",
                                {XsltKind::String, XsltKind::String, XsltKind::Number},
                                [this, text](const std::vector<XsltValue>& a) {
                                    return XsltValue::FromBoolean(
                                        IsActive(text(a[0]), text(a[1]), static_cast<int>(a[2].Number)));
                                }});
    object.Functions.push_back({"Expand",
                                {XsltKind::String, XsltKind::String, XsltKind::String, XsltKind::NodeSet},
                                [this](const std::vector<XsltValue>& a)
                                {
                                    // The node set arrives as one XML text per node and is joined;
                                    // an empty set becomes an empty text, which Expand takes as no
                                    // saved XML.
                                    std::string current;
                                    for (const std::string& node : a[3].Nodes)
                                        current += node;
                                    // The wrapper keeps the result a single well-formed element
                                    // even when Expand returns nothing.
                                    return XsltValue::FromXml(
                                        "<Expanded>" + Expand(a[0].Text, a[1].Text, a[2].Text, current) +
                                        "</Expanded>");
                                }});
    object.Functions.push_back({"SetSelectedTreeLevel", {}, [this](const std::vector<XsltValue>&) {
                                    return XsltValue::FromBoolean(SetSelectedTreeLevel());
                                }});
    object.Functions.push_back(
        {"GetDotName", {XsltKind::String, XsltKind::String}, [this](const std::vector<XsltValue>& a) {
             return XsltValue::FromString(GetDotName(a[0].Text, a[1].Text));
         }});
    return object;
}

// Creates the root on the first call and one node per kind. An existing kind returns 0, which
// InsertItem refuses as a parent. That is what lets the load exchange run again after each
// selection change without adding the same objects twice.
unsigned CTargetObjectsPage::GetObjectsRoot(const QString& kind)
{
    if (m_tree->topLevelItemCount() == 0)
    {
        QTreeWidgetItem* root = m_tree->InsertItem("Database", nullptr, nullptr, false, false);
        root->setData(0, kTabRole, "DataBaseObjects");
        Register(root);
    }
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        if (m_tree->IsNodeMatch(root->child(i), kind))
            return 0;
    QTreeWidgetItem* node = m_tree->InsertItem(kind, root, nullptr, false, false);
    node->setData(0, kTabRole, kind);
    root->setExpanded(true);
    return static_cast<unsigned>(Register(node));
}

// Puts one object under its kind and returns its handle, or -1 when the kind's handle is below 1
// or unknown. For schema "dbo", name "Orders" and element "Table" it finds or creates the child
// "dbo" with tab key "SchemaTable", then adds "Orders" below it with key "Table". An empty schema
// puts the object straight under the kind.
long CTargetObjectsPage::InsertItem(const QString& schema, const QString& name, long kindNode,
                                    long /*position*/, const QString& elementName)
{
    QTreeWidgetItem* kind = kindNode < 1 ? nullptr : Item(kindNode);
    if (kind == nullptr)
        return -1;
    QTreeWidgetItem* parent = kind;
    if (!schema.isEmpty())
    {
        parent = nullptr;
        // Schemas are compared by exact, case-sensitive label, so "dbo" and "DBO" become two
        // nodes.
        for (int i = 0; i < kind->childCount() && parent == nullptr; ++i)
            if (kind->child(i)->text(0) == schema)
                parent = kind->child(i);
        if (parent == nullptr)
        {
            parent = m_tree->InsertItem(schema, kind, nullptr, true, false);
            Register(parent);
        }
        parent->setData(0, kTabRole, "Schema" + elementName);
    }
    QTreeWidgetItem* item = m_tree->InsertItem(name, parent, nullptr, !schema.isEmpty(), true);
    item->setData(0, kTabRole, elementName);
    item->setExpanded(true);
    return Register(item);
}

// Must run before the exchanges, since IsActive relies on both fields. The level counts from 1 at
// the root, and the depth below follows first children only. A kind node with schemas has level 2
// and 2 levels below, which makes 4, so schemas are on. An object directly under its kind has
// level 3 and 0 below, so they are off. Without a selection the level is 0.
bool CTargetObjectsPage::SetSelectedTreeLevel()
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    m_level = 0;
    for (QTreeWidgetItem* up = selected; up != nullptr; up = up->parent())
        ++m_level;
    // Four levels through the node: root, kind, schema, object.
    int below = 0;
    for (QTreeWidgetItem* down = selected; down != nullptr && down->childCount() > 0; down = down->child(0))
        ++below;
    m_withSchemas = selected != nullptr && m_level + below == 4;
    return true;
}

// Tells whether an element of the project XML belongs to the selected node. The root answers to
// "DatabaseInfo", a kind node to its own name at depth 1, an object to its kind and dot name at
// depth 2.
bool CTargetObjectsPage::IsActive(const QString& parentName, const QString& dotName, int depth)
{
    QTreeWidgetItem* selected = m_tree->currentItem();
    if (selected == nullptr)
        return false;
    QTreeWidgetItem* parent = selected->parent();
    const std::string label = BaseLabel(selected).toStdString();
    switch (m_level)
    {
    case 1:
        return dotName.compare("DatabaseInfo", Qt::CaseInsensitive) == 0;
    case 2:
        return depth == 1 && m_tree->IsNodeMatch(selected, dotName);
    default:
        break;
    }
    if (m_withSchemas)
    {
        // A selected schema node makes its whole kind active, so the parent's name is compared
        // here.
        if (m_level == 3)
            return depth == 1 && m_tree->IsNodeMatch(parent, dotName);
        if (m_level != 4 || depth != 2 || parent == nullptr || parent->parent() == nullptr)
            return false;
        return m_tree->IsNodeMatch(parent->parent(), parentName) &&
               dotName.toStdString() == GetDotName(BaseLabel(parent).toStdString(), label);
    }
    // Without schemas an object sits at level 3, which pairs with depth 2, and its dot name is
    // built from an empty schema.
    return m_level == depth + 1 && m_tree->IsNodeMatch(parent, parentName) &&
           dotName.toStdString() == GetDotName(std::string(), label);
}

// The stylesheets and IsActive both build names here, so the two sides of the comparison follow
// the same form.
std::string CTargetObjectsPage::GetDotName(const std::string& schema, const std::string& name)
{
    return CWzdOptDialog::DotName(schema, name);
}

// Builds an object's detailed XML from the source. Tables are then merged with the saved element,
// so what the project already holds is combined with freshly read columns. A missing builder, an
// unknown kind or a failed build gives an empty text.
std::string CTargetObjectsPage::Expand(const std::string& kind, const std::string& schema,
                                       const std::string& name, const std::string& elementXml)
{
    CXMLDatabaseInfoBuilder* builder = Builder();
    // This has to come before the build, or the columns kept in the session would be used again.
    if (builder != nullptr && kind == "Tables")
        DropCachedColumns(*builder, schema, name);
    if (builder == nullptr || BuildObject(*builder, kind, schema, name) < 0)
        return std::string();
    std::string built = builder->get_Xml();
    if (kind != "Tables")
        return DeleteXMLVersion(built);
    if (elementXml.empty())
    {
        LogTraceF("\nExpand %s.%s: no saved object XML, the columns stay unmerged", schema.c_str(),
                  name.c_str());
        return DeleteXMLVersion(built);
    }
    std::string merged;
    const int result =
        CDataExchangeManager::ApplyXSLT(built, kObjectMerge, merged, nullptr, true,
                                        [&elementXml](xml::XMLTransformer& transformer)
                                        { transformer.SetDocumentParameter("ObjectXML", elementXml); });
    // A failed merge falls back to the freshly built table, so the columns still appear.
    if (result != 0)
        return DeleteXMLVersion(built);
    merged = DeleteXMLVersion(merged);
    LogTraceF("\n%s", merged.c_str());
    return merged;
}

void CTargetObjectsPage::DoDataExchange(bool save)
{
    // A query project has one "Query" node under the root and no objects to exchange, so saving
    // does nothing here.
    if (IsOn(kUseQuery))
    {
        if (!save)
        {
            GetObjectsRoot("Query");
            m_tree->UpdateObjectsItemView(m_tree->topLevelItem(0), kLabelFormat);
        }
        return;
    }
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    // The function object is a local that lives through the whole exchange call below.
    const xml::XsltExtensionObject functions = Functions();
    DDX_OptionXml(dx, functions, kProjectFile, kChooseLoad, kChooseSave);
    // A load may leave no root at all, and the label update needs one.
    if (!save && m_tree->topLevelItemCount() > 0)
    {
        m_tree->UpdateObjectsItemView(m_tree->topLevelItem(0), kLabelFormat);
        // New labels can change the width the tree asks for, so the layout must ask again.
        m_tree->updateGeometry();
    }
}

// Moves the page from one node to the next; the order of the steps matters. The exchanges below
// may touch the tree, and m_selecting keeps such changes from entering this handler again.
void CTargetObjectsPage::OnSelChangedTree(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (m_selecting)
        return;
    m_selecting = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Comes before both saves, as the stylesheet functions judge the active node by these levels.
    SetSelectedTreeLevel();
    // Two tables share the one "Table" tab control, so the old object's values must be saved
    // before the control is renamed and loaded for the new one.
    COptionsTabBase* old = TabOf(previous);
    if (old != nullptr)
        old->DoDataExchange(true);
    DoDataExchange(true);
    COptionsTabBase* tab = TabOf(current);
    if (tab != nullptr)
    {
        // The panels need the new name and schema before the load just below.
        tab->SetName(BaseLabel(current));
        for (CWzdPanel* panel : tab->Panels())
        {
            if (auto* names = qobject_cast<CSchemaObjectsNameMapping*>(panel))
                names->SetSchema(tab->GetName());
            else if (auto* maps = qobject_cast<CSchemaMapsToIdentity*>(panel))
                maps->SetSchema(tab->GetName());
        }
        tab->DoDataExchange(false);
    }
    ShowTab(tab);
    // Runs last so that the tree's labels follow what was just saved.
    DoDataExchange(false);
    QApplication::restoreOverrideCursor();
    m_selecting = false;
}

// The tab controls must exist before anything is shown, and the tree must be empty before the
// load, or GetObjectsRoot would refuse the kinds it already has and old objects would stay.
// Fitting comes last because the labels decide the width.
void CTargetObjectsPage::OnSetActive()
{
    OnInitDialog();
    ShowTab(nullptr);
    ClearTree();
    DoDataExchange(false);
    CWzdPage::OnSetActive();
    FitWindow();
}

void CTargetObjectsPage::FitWindow()
{
    // The window grows to the tree's labels beside the widest panel; it never shrinks.
    QWidget* top = window();
    // The panels' sizes have changed since the layout last asked them.
    m_stack->updateGeometry();
    m_tree->updateGeometry();
    layout()->invalidate();
    // Each direction is clamped on its own. A page of 800 by 600 that wants 900 by 500 misses 100
    // by -100, which becomes 100 by 0, so the window only gets wider.
    const QSize missing = (layout()->totalSizeHint() - size()).expandedTo(QSize(0, 0));
    if (!missing.isNull())
        top->resize(top->size() + missing);
}

// Saves in the same order as a selection change: first the open tab, then the page.
void CTargetObjectsPage::SaveCtrlsState()
{
    if (COptionsTabBase* tab = TabOf(m_tree->currentItem()))
        tab->DoDataExchange(true);
    DoDataExchange(true);
}

bool CTargetObjectsPage::IsNextBtnEnable()
{
    // With neither DDL nor data to produce, there is nothing to go on with, so Next stays off
    // whatever the base page says.
    if (!IsOn(kGenerateDdl) && !IsOn(kExportData))
        return false;
    return CWzdPage::IsNextBtnEnable();
}

void CTargetObjectsPage::UpdateCtrlsState()
{
    CWzdPage::UpdateCtrlsState();
}
