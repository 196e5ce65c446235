// mvideScreenshots FOLDER: the host window with two documents of real editors, a docked search list,
// the find bar and the comparison marks, saved as PNGs for a reviewer.
#include "CodeEditWrap.h"
#include "EdyukGUI.h"
#include "FileDiff.h"
#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorPanels.h"
#include "qmdiPerspective.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTextBrowser>

#include <cstdio>
#include <memory>

using namespace mvhost;

namespace
{

const char* const sourceText = "CREATE TABLE customer (\n"
                               "  id INTEGER NOT NULL,\n"
                               "  name VARCHAR2(40),\n"
                               "  created DATE DEFAULT SYSDATE\n"
                               ");\n"
                               "SELECT name FROM customer WHERE ROWNUM < 10;\n";
const char* const targetText = "CREATE TABLE customer (\n"
                               "  id INTEGER NOT NULL,\n"
                               "  name VARCHAR(40),\n"
                               "  created TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
                               ");\n"
                               "SELECT name FROM customer LIMIT 9;\n";

// A document like the plug-in's: source and target editors side by side, compared.
class Document : public qmdiWidget
{
    Q_OBJECT
public:
    // Members are built in declaration order: the splitter comes before the two wrappers
    // constructed on it, and the scheme before the editors that are handed its address, so it also
    // outlives them.
    Document(const QString& name, QTextBrowser* results)
        : splitter(new QSplitter(Qt::Horizontal, this)), source(splitter), target(splitter), list(results)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        setFileName(name);
        for (CodeEditWrap* wrap : {&source, &target})
        {
            // Both sides get the panels, but the source alone passes true, which has its searches
            // forwarded to search() below.
            wrap->addPanels(wrap == &source, this);
            wrap->setLanguage(QLanguageFactory::languageData(QStringLiteral("Oracle")), &scheme);
        }
        source.editor()->setText(QString::fromLatin1(sourceText));
        target.editor()->setText(QString::fromLatin1(targetText));
        source.synchronizeWith(&target);
        diff.Init(menus[QStringLiteral("&View")], source.codeEdit(), target.codeEdit());
        toolbars[QStringLiteral("Compare")]->addAction(diff.showDiff());
        toolbars[QStringLiteral("Compare")]->addAction(diff.next());
        toolbars[QStringLiteral("Compare")]->addAction(diff.prev());
        // The texts must be in place by now, as the trigger compares what the editors hold.
        diff.showDiff()->trigger();
    }

    CodeEditWrap& sourceEditor() { return source; }

public slots:
    void search(QDocumentSearch* found)
    {
        QString html;
        for (const QDocumentCursor& c : found->highlighted())
            html += QStringLiteral("<a href=\"#%1\">line %1, column %2</a><br/>")
                        .arg(c.line + 1)
                        .arg(c.column + 1);
        list->setHtml(html);
    }

private:
    QFormatScheme scheme;
    QSplitter* splitter;
    CodeEditWrap source;
    CodeEditWrap target;
    FileDiff diff;
    QTextBrowser* list;
};

class Perspective : public qmdiPerspective
{
    Q_OBJECT
public:
    Perspective() : results(new QTextBrowser) { results->setWindowTitle(QStringLiteral("Search Results")); }
    // If the docked browser has been deleted along with the window, the QPointer is null and the
    // delete does nothing.
    ~Perspective() override { delete results.data(); }
    QString title() const override { return QStringLiteral("Quick Conversion"); }
    qmdiClient* open(const QString& file) override { return new Document(file, results); }
    qmdiClient* createEmptyClient(qmdiClientFactory*) override { return nullptr; }
    void showEvent() override
    {
        if (auto* gui = dynamic_cast<EdyukGUI*>(mainWindow()))
            gui->insertExtraDockWidget(results, true);
    }

private:
    QPointer<QTextBrowser> results;
};

// Handles events for about 300 ms so that pending layout and paint work is done before a picture
// is taken.
void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool shoot(QWidget* widget, const QDir& folder, const char* name)
{
    settle();
    const QString path = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!widget->grab().save(path))
    {
        std::fprintf(stderr, "mvideScreenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // The xcb platform plugin reads this while QApplication starts, so it is set before that; a
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    QApplication app(argc, argv);
    // QApplication has removed the options it knows from argc, so what should remain is the
    // program name and the folder.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mvideScreenshots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Declared before the window, so it is destroyed after it.
    auto perspective = std::make_unique<Perspective>();
    EdyukGUI window;
    window.setPerspective(perspective.get());
    window.resize(1200, 800);
    window.openFile(QStringLiteral("/tmp/customer.sql"));
    window.openFile(QStringLiteral("/tmp/orders.sql"));
    // Brings the first document to the front, so that activeWindow() below returns it rather than
    // the one opened last.
    window.workspace()->setCurrentIndex(0);
    window.show();
    auto* first = dynamic_cast<Document*>(window.activeWindow());
    QEditor* editor = first->sourceEditor().editor();
    editor->action(QStringLiteral("find"))->trigger();
    auto* bar = first->sourceEditor().codeEdit()->panel<QSearchReplacePanel>();
    bar->setSearchText(QStringLiteral("customer"));
    // The search fills the docked list through Document::search, so it has to run before the first
    // picture.
    bar->find();
    bool ok = shoot(&window, folder, "mvide-two-documents-dock-find-bar");
    editor->action(QStringLiteral("replace"))->trigger();
    bar->setReplaceText(QStringLiteral("client"));
    // shoot() stands left of the && so that the picture is taken even when an earlier one failed.
    ok = shoot(&window, folder, "mvide-replace-bar") && ok;
    window.workspace()->setCurrentIndex(1);
    ok = shoot(&window, folder, "mvide-second-document") && ok;
    // Detaches the perspective while both objects still exist.
    window.setPerspective(nullptr);
    return ok ? 0 : 1;
}

#include "MvideScreenshots.moc"
