// The option tab control and the control bindings: a tab switch commits the panel that goes
// before the next one loads, so a change on one panel shows at once on the other.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "OptionDataExchange.h"
#include "TabCtrlEx.h"
#include "WzdOptionStore.h"

namespace
{

constexpr int kGenerateImportScripts = 165;

class LoggingPanel : public CWzdPanel
{
public:
    LoggingPanel(const std::string& name, std::vector<std::string>& log, bool check)
        : m_name(name), m_log(log)
    {
        auto* layout = new QVBoxLayout(this);
        if (check)
            (m_check = new QCheckBox("Generate import scripts", this))->setObjectName("1001");
        else
            (m_label = new QLabel(this))->setObjectName("1002");
        layout->addWidget(m_check != nullptr ? static_cast<QWidget*>(m_check) : m_label);
    }
    void UpdateData(bool save) override
    {
        m_log.push_back(m_name + (save ? " save" : " load"));
        CDataExchange dx{this, save};
        if (m_check != nullptr)
            DDX_OptionValue(dx, 1001, kGenerateImportScripts, DDX_Check);
        else
            DDX_OptionText(dx, 1002, kGenerateImportScripts, DDX_Text);
    }
    QCheckBox* m_check = nullptr;
    QLabel* m_label = nullptr;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

TEST(TabControl, SwitchingCommitsTheLeavingPanelBeforeTheNextLoads)
{
    CWzdOptionStore::Instance().SetText(kGenerateImportScripts, "0");
    QWidget page;
    page.resize(400, 300);
    auto* tabs = new CTabCtrlEx(&page);
    std::vector<std::string> log;
    auto* a = new LoggingPanel("A", log, true);
    auto* b = new LoggingPanel("B", log, false);
    EXPECT_EQ(tabs->AddTab("A", a), 0);
    EXPECT_EQ(tabs->AddTab("B", b), 0);
    page.show();
    EXPECT_FALSE(b->isVisibleTo(&page)); // a tab that is not selected keeps its panel hidden
    EXPECT_EQ(log, (std::vector<std::string>{"A load"}));

    a->m_check->setChecked(true);
    tabs->SelectTab(1);
    EXPECT_EQ(log, (std::vector<std::string>{"A load", "A save", "B load"}));
    EXPECT_EQ(b->m_label->text().toStdString(), "1");
    EXPECT_TRUE(b->isVisibleTo(&page));
    EXPECT_FALSE(a->isVisibleTo(&page));
    EXPECT_EQ(CWzdOptionStore::Instance().GetText(kGenerateImportScripts), "1");
    CWzdOptionStore::Instance().Reset();
}

} // namespace
