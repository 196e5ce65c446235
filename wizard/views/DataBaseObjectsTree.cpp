// The object tree.
#include "DataBaseObjectsTree.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "WzdPictures.h"

namespace
{

// An empty text never matches a non-empty literal, so ChooseImage can be given empty reference and
// folder texts.
bool Starts(const QString& text, const char* literal)
{
    return text.startsWith(QLatin1String(literal), Qt::CaseSensitive);
}

} // namespace

CDataBaseObjectsTree::CDataBaseObjectsTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setIconSize(QSize(16, 16));
    // Names show whole ("invoice" and "invoice_line" must not look alike): the column takes the
    // widest label and the tree scrolls sideways when it is narrower.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // A tree header stretches its last column by default. The single column is also the last, so
    // stretching would override the width taken from the contents.
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Opening or closing a folder changes which labels are visible and thus the widest one; the
    // layout has to ask for the size hint again.
    connect(this, &QTreeWidget::itemExpanded, this, [this] { updateGeometry(); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { updateGeometry(); });
}

QSize CDataBaseObjectsTree::sizeHint() const
{
    constexpr int kWidestHint = 360;
    QSize hint = QTreeWidget::sizeHint();
    // The column width alone is not enough: the frame on both sides and the vertical scroll bar
    // take room too. With a base hint of 256, a content width of 300 gives 300 and one of 500 is
    // cut to 360.
    const int content = sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    hint.setWidth(std::min(std::max(hint.width(), content), kWidestHint));
    return hint;
}

// Walks the table from the top and takes the first row that fits. The flag f marks an object as
// opposed to a folder.
int CDataBaseObjectsTree::ChooseImage(const QString& t, const QString& r, const QString& k, bool f)
{
    struct Row
    {
        char On; // 'T' the text, 'K' the kind folder, 'R' the reference
        bool Exact;
        const char* Literal;
        bool NeedsFolder; // the object flag must be clear
        int Image;
    };
    // The order of the rows matters. An object "StoredX" below the stored procedures folder is
    // refused by the text row, which needs a folder, and goes on to the reference row with image
    // 11.
    static const Row rows[] = {
        {'T', true, "Query", false, 3},         {'T', false, "Views", true, 15},
        {'K', false, "View", true, 15},         {'R', false, "View", false, 16},
        {'T', false, "Stored", true, 12},       {'K', false, "Stored", true, 12},
        {'R', false, "Stored", false, 11},      {'T', false, "Triggers", true, 17},
        {'K', false, "Trigger", true, 17},      {'R', false, "Trigger", false, 18},
        {'T', false, "Function", true, 13},     {'K', false, "Functio", true, 13},
        {'R', false, "Functio", false, 14},     {'T', false, "Packages", true, 9},
        {'K', false, "Package", true, 9},       {'R', false, "Package", false, 10},
        {'T', false, "UserAccounts", true, 20}, {'T', false, "UserDefinedT", true, 20},
        {'R', false, "UserAccount", false, 19}, {'R', false, "UserDefined", false, 19},
        {'T', false, "Sequence", true, 22},     {'K', false, "Sequenc", true, 22},
        {'R', false, "Sequenc", false, 21},     {'T', false, "Exceptions", true, 25},
        {'R', false, "Exception", false, 26},   {'T', true, "Events", true, 25},
        {'R', true, "Event", false, 26},        {'T', false, "Synonyms", true, 23},
        {'K', false, "Synonym", true, 23},      {'R', false, "Synonym", false, 24},
        {'T', false, "Tables", false, 3},       {'K', false, "Table", true, 3},
        {'R', false, "Table", false, 4},
    };
    for (const Row& row : rows)
    {
        const QString& subject = row.On == 'T' ? t : row.On == 'K' ? k : r;
        const bool match = row.Exact ? subject == QLatin1String(row.Literal) : Starts(subject, row.Literal);
        // A row that matches by text but needs a folder does not end the search for an object;
        // later rows may still decide.
        if (match && !(row.NeedsFolder && f))
            return row.Image;
    }
    // Texts that fit no row, such as the root "Database", get this image.
    return 1;
}

QTreeWidgetItem* CDataBaseObjectsTree::InsertItem(const QString& text, QTreeWidgetItem* parent,
                                                  QTreeWidgetItem* after, bool underFolder, bool isObject)
{
    QString reference;
    QString kindFolder;
    if (parent != nullptr)
    {
        // Under a folder the reference is the grandparent's text. For an object in "Tables" / "hr"
        // that is "Tables", which leads to image 4, the same as for an object placed directly in
        // "Tables".
        reference = underFolder && parent->parent() != nullptr ? parent->parent()->text(0)
                    : underFolder                              ? QString()
                                                               : parent->text(0);
        if (underFolder)
            kindFolder = parent->text(0);
    }
    const int image = ChooseImage(text, reference, kindFolder, isObject);
    QString label = text;
    // Image 12 alone does not identify the folder, since a schema node below it gets the same
    // image; the text must start with "Stored" as well.
    if (image == 12 && !isObject && Starts(text, "Stored"))
        label = "Stored Procedures";
    auto* item = new QTreeWidgetItem(QStringList(label));
    item->setData(0, kImageRole, image);
    item->setIcon(0, QIcon(LoadTreeImage(image)));
    if (parent == nullptr)
    {
        // If after is not a top-level item its index is -1, so the new item lands at 0, in first
        // place. The child branch below works the same way.
        const int at = after != nullptr ? indexOfTopLevelItem(after) + 1 : topLevelItemCount();
        insertTopLevelItem(at, item);
    }
    else
    {
        const int at = after != nullptr ? parent->indexOfChild(after) + 1 : parent->childCount();
        parent->insertChild(at, item);
    }
    return item;
}

QString CDataBaseObjectsTree::IndexKey(const QString& folder, int number)
{
    // Five letters make the key independent of how the folder is written: "StoredProcedures" and
    // "Stored Procedures" with number 7 both give "Store//7". Folder names must therefore differ
    // within their first five letters, as "UserA" and "UserD" do.
    return folder.left(5) + "//" + QString::number(number);
}

int CDataBaseObjectsTree::SetItemIndex(const QString& folder, int number, QTreeWidgetItem* item)
{
    // An entry that already exists for this key is replaced.
    m_index[IndexKey(folder, number)] = item;
    return 1;
}

QTreeWidgetItem* CDataBaseObjectsTree::Find(const QString& folder, int number) const
{
    const auto found = m_index.find(IndexKey(folder, number));
    return found != m_index.end() ? found->second : nullptr;
}

void CDataBaseObjectsTree::DeleteItem(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    // The index is keyed by the kind folder, the item below the root, with or without schemas.
    const QTreeWidgetItem* folder = item->parent();
    while (folder != nullptr && folder->parent() != nullptr && folder->parent()->parent() != nullptr)
        folder = folder->parent();
    int number = item->data(0, kObjectRole).toInt();
    // A negative value is the complement of the number, the mark of a transferred object: -6
    // stands for 5. The complement also works for 0, which becomes -1.
    if (number < 0)
        number = ~number;
    const auto found = m_index.find(IndexKey(folder != nullptr ? folder->text(0) : QString(), number));
    // A folder or schema node has no number and reads as 0, so its key can be that of the real
    // object 0. Comparing the pointer keeps that object's entry in place.
    if (found != m_index.end() && found->second == item)
        m_index.erase(found);
    delete item;
}

void CDataBaseObjectsTree::DeleteAllItems()
{
    clear();
    // The items are gone after clear, so the pointers in the index must not outlive it.
    m_index.clear();
}

int CDataBaseObjectsTree::GetObjectsCount(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return 0;
    // A childless item counts as one object unless it sits directly below the root, where it is an
    // empty kind folder and counts as 0.
    if (item->parent() != topLevelItem(0) && item->childCount() == 0)
        return 1;
    int count = 0;
    for (int i = 0; i < item->childCount(); ++i)
        count += GetObjectsCount(item->child(i));
    return count;
}

bool CDataBaseObjectsTree::IsNodeMatch(QTreeWidgetItem* item, const QString& name) const
{
    if (item == nullptr)
        return false;
    // The label may read "Stored Procedures" while the kind is "StoredProcedures", so just the
    // first six letters are compared. A prefix test is used because labels carry counts after the
    // name.
    const int length = name.startsWith("Stored", Qt::CaseInsensitive) ? 6 : name.size();
    return item->text(0).startsWith(name.left(length), Qt::CaseInsensitive);
}

QString CDataBaseObjectsTree::BaseLabel(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return QString();
    const QString text = item->text(0);
    const int open = text.indexOf('(');
    return (open < 0 ? text : text.left(open)).trimmed();
}

int CDataBaseObjectsTree::UpdateObjectsItemView(QTreeWidgetItem* item, const char* format)
{
    if (item == nullptr)
        return 0;
    const QString base = BaseLabel(item);
    const QString parentBase = BaseLabel(item->parent());
    int n = 0;
    // The children come first, since the label of a folder needs the number of leaves below it.
    for (int i = 0; i < item->childCount(); ++i)
        n += UpdateObjectsItemView(item->child(i), format);
    int c = 0;
    if (base != "Database")
    {
        // Counts are stored under the parent's and the item's base label: "Database" and "Tables"
        // for a kind folder, "Tables" and "hr" for a schema.
        const auto found = m_selectionCounts.find(parentBase + kCountSeparator + base);
        c = found != m_selectionCounts.end() ? found->second : 0;
    }
    else
        for (const auto& entry : m_selectionCounts)
            if (entry.first.startsWith("Database"))
                c += entry.second;
    // Object labels stay as they are. A childless kind folder does not stop here and gets a label
    // with zero items.
    if (item->childCount() == 0 && item->parent() != nullptr && parentBase != "Database")
        return 1;
    // The format may use fewer values than are passed; the destination tree's format takes the
    // name and the leaf count and ignores the third.
    item->setText(0, QString::asprintf(format, base.toLocal8Bit().constData(), n, c));
    return n;
}
