// The target-database page.
#include "TargetDatabasePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

#include "AdvancedDialog.h"
#include "PreviewConverterHook.h"
#include "DataExchangeManager.h"
#include "DataSources.h"
#include "DatabaseInfo.h"
#include "MVELog.h"
#include "MigravaWzdApp.h"
#include "MigravaWzdDlg.h"
#include "OptionValueTables.h"
#include "TargetFields.h"
#include "TargetVersion.h"
#include "WzdOptionStore.h"
#include "WzdPages.h"
#include "WzdPictures.h"

namespace
{

// The first ten are option ids, and they double as keys of m_controls and as the numeric object
// names of the widgets. kOdbc and kAccess are different: they are values of option 140, compared
// with m_target.
enum : int
{
    kTarget = 140,
    kSubType = 141,
    kMssqlVersion = 142,
    kMysqlVersion = 143,
    kCommonVersion = 144,
    kSavePassword = 164,
    kGenerateImportScripts = 165,
    kSybaseDatabase = 297,
    kOdbc = 29,
    kAccess = 30,
};

// The count comes back through the reference, so a caller reads it after the call and walks the
// table with it.
const OptionValue* Table(const char* name, int& count)
{
    const OptionValue* table = nullptr;
    count = FindValueTable(name, &table);
    return table;
}

bool Among(int value, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

// Widgets are built once for all products and stacked in shared grid cells; IsOptionVisible and
// IsOptionEnabled later decide which ones the user sees and can edit. Nothing is loaded here: the
// values reach the controls in OnSetActive.
CTargetDatabasePage::CTargetDatabasePage(const QString& title, QWidget* parent)
    : CWzdPage(140, 461, IDD_TARGET_DATABASE, title, parent)
{
    setSubTitle("Choose a Target Database");
    auto* layout = new QGridLayout(this);
    auto* watermark = new QLabel(this);
    watermark->setObjectName("1024");
    watermark->setPixmap(LoadDatabaseBitmap(543));
    watermark->setAlignment(Qt::AlignCenter);
    layout->addWidget(watermark, 0, 0, 4, 1, Qt::AlignTop);
    auto* hint = new QLabel("Specify a target database for the migration process. ", this);
    layout->addWidget(hint, 0, 1, 1, 4);

    layout->addWidget(new QLabel("Target:", this), 1, 1);
    m_targets = new QComboBox(this);
    m_targets->setObjectName("140");
    layout->addWidget(m_targets, 1, 2);
    layout->addWidget(new QLabel("Version:", this), 1, 3);
    m_mssqlVersions = new QComboBox(this);
    m_mssqlVersions->setObjectName("142");
    m_mysqlVersionEdit = new QLineEdit(this);
    m_mysqlVersionEdit->setObjectName("143");
    m_commonVersionEdit = new QLineEdit(this);
    m_commonVersionEdit->setObjectName("144");
    // The three version controls occupy one cell. IsOptionVisible shows 142 for target 0, 143 for
    // target 13 and 144 for other targets, so the tests there must stay mutually exclusive or two
    // controls would overlap.
    for (QWidget* version :
         {static_cast<QWidget*>(m_mssqlVersions), static_cast<QWidget*>(m_mysqlVersionEdit),
          static_cast<QWidget*>(m_commonVersionEdit)})
        layout->addWidget(version, 1, 4);
    m_controls[kTarget] = m_targets;
    m_controls[kMssqlVersion] = m_mssqlVersions;
    m_controls[kMysqlVersion] = m_mysqlVersionEdit;
    m_controls[kCommonVersion] = m_commonVersionEdit;

    // The five shared rows of the group box; each product's controls sit in the same cells.
    auto* group = new QGroupBox(this);
    auto* rows = new QGridLayout(group);
    layout->addWidget(group, 2, 1, 1, 4);
    auto* userLabel = new QLabel("User name:", group);
    userLabel->setObjectName(QString::number(kUserLabel));
    auto* passwordLabel = new QLabel("Password:", group);
    passwordLabel->setObjectName(QString::number(kPasswordLabel));
    auto* line = new QFrame(group);
    line->setObjectName(QString::number(kEtchedLine));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    rows->addWidget(line, 2, 0, 1, 4);
    rows->addWidget(userLabel, 3, 0);
    rows->addWidget(passwordLabel, 4, 0);
    for (const TargetField& field : TargetFields())
    {
        QWidget* control = nullptr;
        switch (field.Kind)
        {
        case FieldKind::NoControl:
            // An entry of this kind gets no widget and no m_controls entry, so Control returns
            // null for it, while its value can still be set and read through m_texts.
            continue;
        case FieldKind::List:
            control = new QComboBox(group);
            break;
        case FieldKind::Check:
            control = new QCheckBox(field.Label, group);
            // clicked is emitted for user actions and not for setChecked, so filling the box in
            // ExchangeControls does not call OnCheck again.
            connect(static_cast<QCheckBox*>(control), &QCheckBox::clicked, this, [this] { OnCheck(); });
            break;
        default:
        {
            auto* edit = new QLineEdit(group);
            if (field.Kind == FieldKind::Password)
                edit->setEchoMode(QLineEdit::Password);
            control = edit;
            break;
        }
        }
        control->setObjectName(QString::number(field.Id));
        m_controls[field.Id] = control;
        // Check boxes share grid row 6 and carry their label as their own text, so they skip the
        // placement below. The Row value of their table entry is not used.
        if (field.Kind == FieldKind::Check)
        {
            rows->addWidget(control, 6, 1, 1, 3);
            continue;
        }
        // Table rows 1 and 2 become grid rows 0 and 1, because grid row 2 holds the etched line.
        // User and password sit in 3 and 4, next to the two labels shared by the products.
        const int row = field.Kind == FieldKind::User       ? 3
                        : field.Kind == FieldKind::Password ? 4
                                                            : field.Row - 1;
        const int column = field.Kind == FieldKind::Port ? 3 : 1;
        // A first-row field spans one column to leave columns 2 and 3 for the port label and the
        // port edit; other fields span columns 1 to 3. For target 0, field 265 lands at row 0,
        // column 1 and port 269 at row 0, column 3.
        rows->addWidget(control, row, column, 1, field.Kind == FieldKind::Port || field.Row == 1 ? 1 : 3);
        if (field.Label != nullptr)
        {
            auto* label = new QLabel(field.Label, group);
            // The label's name is derived from the field id, for example 10265 for field 265.
            // GetPageOptionItemsID builds the same number, so both must keep using kLabelBase.
            label->setObjectName(QString::number(kLabelBase + field.Id));
            rows->addWidget(label, row, field.Kind == FieldKind::Port ? 2 : 0);
            // ExchangeControls rewrites this label, since the wording differs for target 21.
            if (field.Id == 296)
                m_sybaseHead = label;
        }
    }
    m_savePasswordBox = new QCheckBox("Save Password", group);
    m_savePasswordBox->setObjectName("164");
    rows->addWidget(m_savePasswordBox, 5, 1);
    auto* advanced = new QPushButton("Advanced...", group);
    advanced->setObjectName(QString::number(kAdvancedButton));
    rows->addWidget(advanced, 5, 3);
    rows->setColumnStretch(1, 1);
    m_generateBox = new QCheckBox("Generate import scripts", this);
    m_generateBox->setObjectName("165");
    layout->addWidget(m_generateBox, 3, 1, 1, 4);
    layout->setRowStretch(4, 1);
    layout->setColumnStretch(2, 1);
    m_controls[kSavePassword] = m_savePasswordBox;
    m_controls[kGenerateImportScripts] = m_generateBox;

    int count = 0;
    const OptionValue* targets = Table("g_TargetDBType", count);
    // Access has no entry of its own: SetOptionValue folds it into ODBC, and GetOptionValue
    // reports it again from the chosen data source. The target number travels as item data, so
    // list order and numbering are independent.
    for (int i = 0; i < count; ++i)
        if (targets[i].Number != kAccess)
            m_targets->addItem(targets[i].Display, targets[i].Number);
    const OptionValue* versions = Table("g_TargetMSSQLVersions", count);
    // Here the position in the table is the value itself: ExchangeControls stores currentIndex as
    // option 142, so reordering the table changes the meaning of a stored number.
    for (int i = 0; i < count; ++i)
        m_mssqlVersions->addItem(versions[i].Display, i);

    // activated is emitted for a user's choice, not for setCurrentIndex, so loading the list from
    // m_target does not run the target-change steps.
    connect(m_targets, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { OnSelChangeTargetDBType(); });
    connect(m_generateBox, &QCheckBox::clicked, this, [this] { OnCheck(); });
    connect(advanced, &QPushButton::clicked, this, [this] { OnAdvancedOptionsButton(); });
}

QWidget* CTargetDatabasePage::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

// Goes through the exchange instead of reading m_generateImportScripts. Empty or non-numeric text
// converts to 0 and counts as off.
bool CTargetDatabasePage::IsGenerateOn()
{
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(kGenerateImportScripts, &value);
    return std::atoi(VariantToText(value).c_str()) != 0;
}

// False for an id that has no table entry as well as for a field of another product.
bool CTargetDatabasePage::IsTargetOf(int id) const
{
    const TargetField* field = FindTargetField(id);
    return field != nullptr &&
           std::find(field->Targets.begin(), field->Targets.end(), m_target) != field->Targets.end();
}

// Looks the text up by shared id, so 358 and 346 read the same value; a field that was never set
// reads as empty.
std::string CTargetDatabasePage::Text(int id) const
{
    const auto found = m_texts.find(SharedFieldId(id));
    return found != m_texts.end() ? found->second : std::string();
}

// Stores one option in the members and, once the page is initialised, repaints the controls.
// Options 141 and 144 are judged against the m_target held at that moment, so 140 has to be set
// before them. A null value is accepted and changes nothing.
bool CTargetDatabasePage::SetOptionValue(int id, disp::Variant* value)
{
    if (value == nullptr)
        return true;
    const std::string text = VariantToText(*value);
    const int number = std::atoi(text.c_str());
    switch (id)
    {
    case kTarget:
        m_target = number == kAccess ? kOdbc : number;
        break;
    case kSubType:
        // The subtype refines a base target: 140 = 2 followed by 141 = 3 gives target 4, and 140 =
        // 19 followed by 141 = 5 gives 20. Subtypes 1 and 4 stand for the base itself and leave it
        // alone. TargetSubType is the reverse mapping, so the two must change together.
        if (m_target == 2 && (number == 2 || number == 3))
            m_target = number + 1;
        else if (m_target == 19 && (number == 5 || number == 6))
            m_target = number + 15;
        break;
    case kMssqlVersion:
        m_mssqlVersion = number;
        break;
    case kMysqlVersion:
        m_mysqlVersion = text;
        break;
    case kCommonVersion:
        // Targets 0 and 13 keep their version in 142 and 143, so a common version arriving for
        // them is dropped; target 26 drops it too.
        if (m_target != 0 && m_target != 13 && m_target != 26)
            m_commonVersion = text;
        break;
    case kSavePassword:
        m_savePassword = number;
        break;
    case kGenerateImportScripts:
        m_generateImportScripts = number;
        break;
    default:
        // The advanced options are asked first, so an id known to both them and the field table
        // would go to m_advanced. For 208 any non-zero number is stored as "1". An id that neither
        // knows is ignored, though the call still returns true.
        if (FindAdvancedOwner(id) != nullptr)
            m_advanced.Set(id, id == 208 && number != 0 ? "1" : text);
        else if (const TargetField* field = FindTargetField(id))
        {
            // Values are kept under the shared id, so setting 359 also changes what 348 reads.
            // Flags hold the parsed number, where non-numeric text gives 0.
            if (field->Kind == FieldKind::Check)
                m_flags[SharedFieldId(id)] = number;
            else
                m_texts[SharedFieldId(id)] = text;
        }
        break;
    }
    // Before the first activation the members alone are updated, and OnSetActive copies them
    // later. The m_exchanging test keeps a set that arrives during a copy from starting a nested
    // one, which would overwrite controls that had not been read yet.
    if (m_initialised && !m_exchanging)
        ExchangeControls(false);
    return true;
}

// Answers from the members, not from the widgets, so an edit counts only after an exchange with
// save. The one exception is option 140, which also looks at the ODBC alias list.
bool CTargetDatabasePage::GetOptionValue(int id, disp::Variant* value)
{
    if (value == nullptr)
        return true;
    switch (id)
    {
    case kTarget:
    {
        int target = m_target;
        QComboBox* odbc = static_cast<QComboBox*>(Control(304));
        // For ODBC the chosen alias decides between 29 and 30: its item data is the index
        // FillDSNCombo stored, and a driver description containing "ACCESS" turns the answer into
        // 30. m_target itself stays 29. The index is checked against the current number of data
        // sources before use.
        if (target == kOdbc && odbc->currentIndex() >= 0 && Sheet() != nullptr && Sheet()->App() != nullptr)
        {
            const int entry = odbc->currentData().toInt();
            const auto& sources = Sheet()->App()->GetDataSources().m_entries;
            if (entry >= 0 && static_cast<size_t>(entry) < sources.size() &&
                sources[static_cast<size_t>(entry)].m_description.find("ACCESS") != std::string::npos)
                target = kAccess;
        }
        *value = disp::Variant::FromInt32(target);
        return true;
    }
    case kSubType:
        *value = disp::Variant::FromInt32(TargetSubType(m_target));
        return true;
    case kMssqlVersion:
        *value = disp::Variant::FromInt32(m_mssqlVersion);
        return true;
    case kMysqlVersion:
        *value = disp::Variant::FromText(m_mysqlVersion);
        return true;
    case kSavePassword:
        *value = disp::Variant::FromInt32(m_savePassword);
        return true;
    case kGenerateImportScripts:
        *value = disp::Variant::FromInt32(m_generateImportScripts);
        return true;
    case kSybaseDatabase:
        // For a target other than 19, 20 or 21 the caller's variant is left as it was, and the
        // option still counts as handled.
        if (Among(m_target, {19, 20, 21}))
            *value = disp::Variant::FromText(Text(id));
        return true;
    default:
        break;
    }
    // The whole range 144 to 162 reads the single m_commonVersion, so each version id in it gives
    // the same text.
    if (id >= kCommonVersion && id <= 162)
    {
        *value = disp::Variant::FromText(m_commonVersion);
        return true;
    }
    if (const TargetField* field = FindTargetField(id))
    {
        // A flag that was never set reads as 0, which is the same as an unchecked box.
        if (field->Kind == FieldKind::Check)
        {
            const auto found = m_flags.find(SharedFieldId(id));
            *value = disp::Variant::FromInt32(found != m_flags.end() ? found->second : 0);
        }
        else
            *value = disp::Variant::FromText(Text(id));
        return true;
    }
    if (FindAdvancedOwner(id) != nullptr)
    {
        // The advanced values are stored as text; the integer options among them are converted on
        // the way out.
        const std::string text = m_advanced.Get(id);
        *value = CAdvancedValues::IsInteger(id) ? disp::Variant::FromInt32(std::atoi(text.c_str()))
                                                : disp::Variant::FromText(text);
        return true;
    }
    // The ids the page does not hold: the exchange's stored value.
    return false;
}

// Chooses which of the stacked controls show. A product's field is visible only while its product
// is the target, and a port marked as hidden is not shown even then. Other ids are left to the
// base class.
bool CTargetDatabasePage::IsOptionVisible(int id)
{
    switch (id)
    {
    case kMssqlVersion:
        return m_target == 0;
    case kMysqlVersion:
        return m_target == 13;
    case kCommonVersion:
        return m_target != 0 && m_target != 13;
    default:
        break;
    }
    if (const TargetField* field = FindTargetField(id))
        return !field->HiddenPort && IsTargetOf(id);
    return CWzdPage::IsOptionVisible(id);
}

bool CTargetDatabasePage::Enabled(int id)
{
    // The common version does not depend on the import-scripts box, unlike the ids tested next.
    // Target 23 shows the field but leaves it disabled.
    if (id == kCommonVersion)
        return m_target != 0 && m_target != 23;
    // Of the remaining version ids, one is enabled at a time: the one GetTargetVersionOptionId
    // names for the current target, and only while script generation is on.
    if (id >= kMssqlVersion && id <= 162)
        return IsGenerateOn() && GetTargetVersionOptionId(m_target) == id;
    if (const TargetField* field = FindTargetField(id))
    {
        if (field->DisabledPort || !IsGenerateOn() || !IsTargetOf(id))
            return false;
        // User and password name the check box that replaces them. With 270 checked, fields 267
        // and 268 are disabled. The flag is looked up by shared id, so 368 is found under 357, and
        // a flag that was never set counts as unchecked.
        if (field->TrustedFlag != 0)
        {
            const auto found = m_flags.find(SharedFieldId(field->TrustedFlag));
            return found == m_flags.end() || found->second == 0;
        }
        return true;
    }
    return true;
}

bool CTargetDatabasePage::IsOptionEnabled(int id)
{
    return CWzdPage::IsOptionEnabled(id) && Enabled(id);
}

// The base class may reject an option first. After that, an option passes if its value suits the
// current target, and ids listed by NeedsText must not be blank.
bool CTargetDatabasePage::IsOptionValid(int id)
{
    if (!CWzdPage::IsOptionValid(id))
        return false;
    switch (id)
    {
    case kSubType:
        return m_target == 3 || m_target == 4;
    case kMssqlVersion:
        return m_target == 0 && m_mssqlVersion >= 0;
    case kMysqlVersion:
        return m_target == 13 && !m_mysqlVersion.empty();
    case kCommonVersion:
        return !m_commonVersion.empty() && m_target != 0;
    case 273:
    case 274:
        // For these two ids the stored text "-1" means that no value was given; the text is taken
        // straight from the option store.
        return CWzdOptionStore::Instance().GetText(id) != "-1";
    default:
        break;
    }
    // Ids that need no text pass here, which covers the connection check boxes: an unchecked box
    // is a legitimate value.
    if (!NeedsText(id))
        return true;
    // Table fields are checked against the page's own text. The other ids that need text are read
    // through the exchange.
    if (FindTargetField(id) != nullptr)
        return !Text(id).empty();
    disp::Variant value;
    GetOptionExchange()->GetOptionValue(id, &value);
    return !VariantToText(value).empty();
}

// Lists the control ids that belong to an option, so that labels and shared widgets follow it.
// Option 165 brings the user and password labels, the line and the Save Password box, because
// these serve whichever product is chosen. An unknown id gives an empty list.
void CTargetDatabasePage::GetPageOptionItemsID(int id, std::vector<int>& controls)
{
    controls.clear();
    switch (id)
    {
    case kTarget:
        controls = {kTarget, kAdvancedButton};
        return;
    case kMssqlVersion:
    case kMysqlVersion:
    case kCommonVersion:
        controls = {id};
        return;
    case kGenerateImportScripts:
        controls = {kGenerateImportScripts, kUserLabel,      kPasswordLabel,
                    kSavePassword,          kAdvancedButton, kEtchedLine};
        return;
    default:
        break;
    }
    const TargetField* field = FindTargetField(id);
    if (field == nullptr || field->Kind == FieldKind::NoControl)
        return;
    controls.push_back(id);
    // Field 265 yields 265 and 10265. User fields such as 267 yield only themselves, since their
    // label is the shared one listed under 165, and a check box has its text built in.
    if (field->Label != nullptr && field->Kind != FieldKind::Check)
        controls.push_back(kLabelBase + id);
}

// The table and count passed in are ignored: the alias lists are filled from the application's
// data sources. 304 and 307 take every driver, while 311 and 402 keep those whose description
// contains the given word.
void CTargetDatabasePage::SetOptionValidValues(int id, const void*, int)
{
    switch (id)
    {
    case 304:
    case 307:
        FillDSNCombo(static_cast<QComboBox*>(Control(id)), nullptr);
        break;
    case 311:
        FillDSNCombo(static_cast<QComboBox*>(Control(id)), "PERVASIVE");
        break;
    case 402:
        FillDSNCombo(static_cast<QComboBox*>(Control(id)), "ANTS");
        break;
    default:
        break;
    }
}

// The result is an index into the data sources, not a row of the list. With three sources of which
// the first and third match, the list has two rows and the result is 2. Without a sheet or
// application the list ends up empty and the result is -1.
int CTargetDatabasePage::FillDSNCombo(QComboBox* list, const char* filter)
{
    list->clear();
    if (Sheet() == nullptr || Sheet()->App() == nullptr)
        return -1;
    const auto& sources = Sheet()->App()->GetDataSources().m_entries;
    int last = -1;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const QString name = QString::fromStdString(sources[i].m_name);
        // Of several sources with the same name, the first one that passes the filter is kept. The
        // comparison respects case, so names that differ only in case both appear.
        if (list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0)
            continue;
        // The description is upper-cased before the search, so a filter has to be written in
        // capitals to match.
        const std::string description =
            QString::fromStdString(sources[i].m_description).toUpper().toStdString();
        if (filter != nullptr && description.find(filter) == std::string::npos)
            continue;
        // The source index is kept as item data because filtering and skipped duplicates make row
        // numbers differ from it; GetOptionValue uses it to find the driver.
        list->addItem(name, static_cast<int>(i));
        last = static_cast<int>(i);
    }
    return last;
}

// Before the first activation this only moves values. Afterwards it also rewrites project option
// 507, so calling it costs up to two stylesheet runs.
void CTargetDatabasePage::DoDataExchange(bool save)
{
    ExchangeControls(save);
    // The project follows the target: its resolved types when the controls were read, the merge
    // with the saved selections in both directions.
    if (!m_initialised)
        return;
    // The type mapping runs before the merge, so the merge works on a project that already has the
    // new target's types. Loading the controls does not change the target, so it skips this step.
    if (save)
        InsertTargetTypeMapping();
    MergeXMLs();
}

// Copies one way between members and widgets. When saving, m_target is still the old target while
// the fields are read, because IsTargetOf depends on it, and the new target is taken last.
void CTargetDatabasePage::ExchangeControls(bool save)
{
    m_exchanging = true;
    if (save)
    {
        m_mssqlVersion = m_mssqlVersions->currentIndex();
        m_mysqlVersion = m_mysqlVersionEdit->text().toStdString();
        m_commonVersion = m_commonVersionEdit->text().toStdString();
        m_savePassword = m_savePasswordBox->isChecked() ? 1 : 0;
        m_generateImportScripts = m_generateBox->isChecked() ? 1 : 0;
        // Only the chosen product's controls: the hidden ones of a product that shares its
        // values (vFabric Postgres and PostgreSQL) hold the older text.
        for (const TargetField& field : TargetFields())
        {
            // An entry without a widget gives null here, and a field of another product is
            // skipped, so its stored text survives a save.
            QWidget* control = Control(field.Id);
            if (control == nullptr || !IsTargetOf(field.Id))
                continue;
            if (auto* check = qobject_cast<QCheckBox*>(control))
                m_flags[SharedFieldId(field.Id)] = check->isChecked() ? 1 : 0;
            else if (auto* edit = qobject_cast<QLineEdit*>(control))
                m_texts[SharedFieldId(field.Id)] = edit->text().toStdString();
            else if (auto* list = qobject_cast<QComboBox*>(control))
                m_texts[SharedFieldId(field.Id)] = list->currentText().toStdString();
        }
        // The fields above belong to the target shown until now.
        m_target = m_targets->currentIndex() >= 0 ? m_targets->currentData().toInt() : m_target;
    }
    else
    {
        // A target that is not in the list, such as the initial -1, leaves the list without a
        // selection.
        m_targets->setCurrentIndex(m_targets->findData(m_target));
        // A stored position beyond the end of the list becomes no selection.
        m_mssqlVersions->setCurrentIndex(m_mssqlVersion < m_mssqlVersions->count() ? m_mssqlVersion : -1);
        m_mysqlVersionEdit->setText(QString::fromStdString(m_mysqlVersion));
        m_commonVersionEdit->setText(QString::fromStdString(m_commonVersion));
        m_savePasswordBox->setChecked(m_savePassword != 0);
        m_generateBox->setChecked(m_generateImportScripts != 0);
        // Loading fills the controls of every product, not just the chosen one, so fields that
        // share a value show the same text when the target changes. An alias that is missing from
        // its list leaves that list unselected.
        for (const TargetField& field : TargetFields())
        {
            QWidget* control = Control(field.Id);
            if (control == nullptr)
                continue;
            if (auto* check = qobject_cast<QCheckBox*>(control))
            {
                const auto found = m_flags.find(SharedFieldId(field.Id));
                check->setChecked(found != m_flags.end() && found->second != 0);
            }
            else if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(QString::fromStdString(Text(field.Id)));
            else if (auto* list = qobject_cast<QComboBox*>(control))
                list->setCurrentIndex(list->findText(QString::fromStdString(Text(field.Id)),
                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }
    // Done in both directions and after m_target has been updated, so the wording already matches
    // a newly chosen target. Target 21 reads "Host:", the others "Server:".
    if (m_sybaseHead != nullptr)
    {
        m_sybaseHead->setText(m_target == 21 ? "Host:" : "Server:");
        m_sybaseHead->setEnabled(Among(m_target, {19, 20, 21}));
    }
    m_exchanging = false;
}

// The first activation loads the options and fills the controls; each later one copies the members
// again and repeats the merge with the saved selections.
void CTargetDatabasePage::OnSetActive()
{
    if (!m_initialised)
    {
        // Set before InitOptions and the exchange: from here on SetOptionValue repaints the
        // controls, and DoDataExchange no longer stops before its project steps.
        m_initialised = true;
        InitOptions();
        DoDataExchange(false);
        m_targets->setFocus();
    }
    DoDataExchange(false);
    CWzdPage::OnSetActive();
}

// The order matters. Saving comes first, to store the old product's fields and then switch
// m_target; visibility and buttons are then updated for the new target, and a last load shows its
// values.
void CTargetDatabasePage::OnSelChangeTargetDBType()
{
    DoDataExchange(true);
    // The preview was converted for the old target.
    ObsoletePreviewConverter();
    UpdateCtrlsState();
    UpdateWizardButtons();
    // The common version was typed for the previous product. It is cleared after the save above,
    // which would otherwise read the old text back, and the load below empties the edit.
    m_commonVersion.clear();
    DoDataExchange(false);
}

// Saves before the update because Enabled looks at the stored flags: a box just checked must be in
// m_flags for its user and password fields to turn grey.
void CTargetDatabasePage::OnCheck()
{
    DoDataExchange(true);
    UpdateCtrlsState();
    UpdateWizardButtons();
    DoDataExchange(false);
}

// Called from the stylesheet while InsertTargetTypeMapping runs. The target comes from the
// wizard's own choice, and the returned text is empty when there is no sheet or application.
std::string CTargetDatabasePage::GetDBMSToDBMSDataTypeMappingRange(int, int, int, int,
                                                                   const std::string& typeName,
                                                                   const std::string& typeCode, int length,
                                                                   int precision, int scale)
{
    std::string out;
    if (Sheet() == nullptr || Sheet()->App() == nullptr)
        return out;
    DB_VERSION_INFO target;
    GetTargetDatabaseVersion(target);
    // Only the primary descriptor takes part: both spare fields are set to -1 and the secondary
    // one is reset to its default before the builder is asked.
    target.primary.Spare1 = -1;
    target.primary.Spare2 = -1;
    target.secondary = DbmsDescriptor();
    Sheet()->App()->GetSourceLoader().GetBuilder().GetDBMSToDBMSDataTypeMapping(
        target, typeName, typeCode, length, precision, scale, out);
    return out;
}

// Registers one function for stylesheet 1225, which calls back into this page to resolve types.
// The declared kinds and the argument indexes must agree: positions 4 and 5 are strings, the other
// seven are numbers cut to int.
bool CTargetDatabasePage::InsertTargetTypeMapping()
{
    xml::XsltExtensionObject extension;
    const auto number = [](const xml::XsltValue& v) { return static_cast<int>(v.Number); };
    extension.Functions.push_back({"GetDBMSToDBMSDataTypeMappingRange",
                                   {xml::XsltKind::Number, xml::XsltKind::Number, xml::XsltKind::Number,
                                    xml::XsltKind::Number, xml::XsltKind::String, xml::XsltKind::String,
                                    xml::XsltKind::Number, xml::XsltKind::Number, xml::XsltKind::Number},
                                   [this, number](const std::vector<xml::XsltValue>& a)
                                   {
                                       return xml::XsltValue::FromString(GetDBMSToDBMSDataTypeMappingRange(
                                           number(a[0]), number(a[1]), number(a[2]), number(a[3]), a[4].Text,
                                           a[5].Text, number(a[6]), number(a[7]), number(a[8])));
                                   }});
    return RewriteProject(1225, &extension, nullptr, "the target's type mapping");
}

// Option 108 supplies the folder from which the merge takes the saved selections.
bool CTargetDatabasePage::AddTargetDatabaseXSLTParams(xml::XMLTransformer& transformer)
{
    disp::Variant folder;
    GetOptionExchange()->GetOptionValue(108, &folder);
    return CDataExchangeManager::AddMigravaParam(transformer, VariantToText(folder));
}

bool CTargetDatabasePage::MergeXMLs()
{
    return RewriteProject(
        1231, nullptr, [this](xml::XMLTransformer& transformer) { AddTargetDatabaseXSLTParams(transformer); },
        "the merge with the saved project");
}

// Common path of both project steps: read 507, transform it, write it back. The new text is stored
// only after the transformation succeeded, so a failed step leaves the project as it was.
bool CTargetDatabasePage::RewriteProject(int stylesheet, const xml::XsltExtensionObject* extension,
                                         const std::function<void(xml::XMLTransformer&)>& parameters,
                                         const char* step)
{
    disp::Variant project;
    GetOptionExchange()->GetOptionValue(507, &project);
    const std::string text = VariantToText(project);
    // With no project text there is nothing to transform, and that counts as success.
    if (text.empty())
        return true;
    std::string out;
    if (CDataExchangeManager::ApplyXSLT(text, stylesheet, out, extension, true, parameters) < 0)
    {
        LogTraceF("\n%s failed; the project keeps its text", step);
        return false;
    }
    disp::Variant result = disp::Variant::FromText(out);
    GetOptionExchange()->SetOptionValue(507, &result);
    return true;
}

// The dialog gets m_advanced itself, the same object that SetOptionValue and GetOptionValue use
// for the advanced ids.
void CTargetDatabasePage::OnAdvancedOptionsButton()
{
    CAdvancedDialog::Open(m_target, m_advanced, window());
}

// Leaving is not refused here. The save makes sure that the last edits reach the members and the
// project, since typing in an edit triggers no exchange by itself.
bool CTargetDatabasePage::QueryNextPage()
{
    DoDataExchange(true);
    return true;
}

// Going back saves as well, so the entries are still there when the page is entered again.
bool CTargetDatabasePage::QueryBackPage()
{
    DoDataExchange(true);
    return true;
}
