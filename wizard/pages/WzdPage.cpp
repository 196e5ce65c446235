// The wizard page base.
#include "WzdPage.h"

#include <QAbstractButton>
#include <QMetaObject>

#include <cstdlib>

#include "MigravaWzdDlg.h"
#include "WzdOptionStore.h"

// Supplies the default behaviour of a wizard page: it walks a range of option ids, passes stored
// values through the exchange and turns the Qt wizard callbacks into overridable hooks. Showing a
// page refreshes its controls and then queues the button update. Next saves the controls, asks
// QueryNextPage and only then tells the sheet. The sheet is found by casting wizard(), so the code
// here copes with a page that has none.
CWzdPage::CWzdPage(int firstId, int lastId, int templateId, const QString& title, QWidget* parent)
    : QWizardPage(parent), m_firstId(firstId), m_lastId(lastId), m_templateId(templateId)
{
    setObjectName(QString::number(templateId));
    setTitle(title);
}

bool CWzdPage::IsBackBtnEnable()
{
    // The page that starts the visit history has nothing before it, so Back is refused there and
    // also while the history is empty.
    return Sheet() != nullptr && !Sheet()->visitedIds().isEmpty() &&
           Sheet()->visitedIds().first() != m_templateId;
}

bool CWzdPage::IsNextBtnEnable()
{
    return true;
}

bool CWzdPage::IsFinishBtnEnable()
{
    return false;
}

bool CWzdPage::QueryNextPage()
{
    return true;
}

bool CWzdPage::QueryBackPage()
{
    return true;
}

void CWzdPage::UpdateCtrlsState()
{
    for (const int id : OptionIds())
        UpdatePageOptionItems(id);
}

void CWzdPage::SaveCtrlsState() {}

void CWzdPage::InitOptions()
{
    for (const int id : OptionIds())
    {
        const OptionRecord& record = CWzdOptionStore::Instance().Record(id);
        SetOptionValidValues(id, record.ValueTable, record.ValueCount);
    }
}

void CWzdPage::SetOptionValidValues(int, const void*, int) {}

bool CWzdPage::SetOptionValue(int, disp::Variant*)
{
    return true;
}

bool CWzdPage::GetOptionValue(int, disp::Variant*)
{
    return true;
}

bool CWzdPage::IsOptionVisible(int)
{
    return true;
}

bool CWzdPage::IsOptionEnabled(int)
{
    return true;
}

bool CWzdPage::IsOptionValid(int)
{
    return true;
}

void CWzdPage::GetPageOptionItemsID(int, std::vector<int>& controls)
{
    controls.clear();
}

void CWzdPage::GetPageOptions(int& first, int& last) const
{
    first = m_firstId;
    last = m_lastId;
}

std::vector<int> CWzdPage::OptionIds() const
{
    std::vector<int> ids;
    // Both ends belong to the range: 92 to 95 gives four ids. For -1 to 0 the start becomes
    // 4294967295, already above 0, so the loop body never runs.
    for (unsigned id = static_cast<unsigned>(m_firstId); id <= static_cast<unsigned>(m_lastId); ++id)
        ids.push_back(static_cast<int>(id));
    return ids;
}

void CWzdPage::SetInitialOptionsValue()
{
    const CWzdOptionStore& store = CWzdOptionStore::Instance();
    for (const int id : OptionIds())
    {
        const std::string text = store.GetText(id);
        // Options that are not text are parsed with atol, so a stored text without a leading
        // number is handed over as 0.
        disp::Variant value = store.IsText(id)
                                  ? disp::Variant::FromText(text)
                                  : disp::Variant::FromInt32(static_cast<int32_t>(std::atol(text.c_str())));
        GetOptionExchange()->SetOptionValue(id, &value);
    }
}

std::vector<QWidget*> CWzdPage::GetPageOptionItems(int id)
{
    // Widgets are found by object name, the control id in decimal; the search goes through nested
    // children and may give several widgets for one id.
    std::vector<int> controls;
    GetPageOptionItemsID(id, controls);
    std::vector<QWidget*> widgets;
    for (const int control : controls)
        for (QWidget* widget : findChildren<QWidget*>(QString::number(control)))
            widgets.push_back(widget);
    return widgets;
}

void CWzdPage::UpdatePageOptionItems(int id)
{
    IOptionExchange* exchange = GetOptionExchange();
    for (QWidget* widget : GetPageOptionItems(id))
    {
        widget->setEnabled(exchange->IsOptionEnabled(id));
        widget->setVisible(exchange->IsOptionVisible(id));
    }
}

void CWzdPage::UpdateWizardButtons()
{
    // Having the page as context drops the queued call if the page is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this]
        {
            setFinalPage(IsFinishBtnEnable());
            emit completeChanged();
            // The sheet has just set Back by its history alone; the page may forbid it.
            if (Sheet() != nullptr && Sheet()->currentPage() == this)
                Sheet()->button(QWizard::BackButton)->setEnabled(IsBackBtnEnable());
        },
        Qt::QueuedConnection);
}

CWzdPage* CWzdPage::Of(QWidget* widget)
{
    for (QWidget* up = widget; up != nullptr; up = up->parentWidget())
        if (auto* page = qobject_cast<CWzdPage*>(up))
            return page;
    return nullptr;
}

bool CWzdPage::OnQueryCancel()
{
    return Sheet() == nullptr || Sheet()->ConfirmExit();
}

void CWzdPage::OnSetActive()
{
    UpdateCtrlsState();
    UpdateWizardButtons();
}

bool CWzdPage::validatePage()
{
    // Saving comes before the question, so a page that refuses to be left has still stored its
    // controls.
    SaveCtrlsState();
    if (!QueryNextPage())
        return false;
    if (Sheet() != nullptr)
        Sheet()->OnLeavePage(m_templateId);
    return true;
}

void CWzdPage::cleanupPage()
{
    // The base cleanupPage, which resets registered fields to their initial values, is
    // deliberately not called.
    SaveCtrlsState();
    QueryBackPage();
}

bool CWzdPage::isComplete() const
{
    // Qt asks this one question for both Next and Finish, so either permission is enough.
    return const_cast<CWzdPage*>(this)->IsNextBtnEnable() || const_cast<CWzdPage*>(this)->IsFinishBtnEnable();
}

int CWzdPage::nextId() const
{
    // Qt takes -1 as "no page follows".
    return Sheet() != nullptr ? Sheet()->GetNextPage(m_templateId) : -1;
}

CMigravaWzdDlg* CWzdPage::Sheet() const
{
    return qobject_cast<CMigravaWzdDlg*>(wizard());
}
