// The editor command over the editor component.
#include "Edit.h"

#include "QCodeEdit.h"
#include "QEditor.h"
#include "QEditorPanels.h"

#include <QAction>
#include <QBoxLayout>
#include <QDebug>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScrollBar>

namespace
{

const char* const kTitle = "Migrava Commander";

} // namespace

// The command's hooks on its editor: only the key hook acts.
class Edit::Binding : public QEditorInputBindingInterface
{
public:
    explicit Binding(Edit& owner) : owner(owner) {}
    QString id() const override { return Edit::id(); }
    QString name() const override { return Edit::name(); }
    bool isExclusive() const override { return true; }
    bool keyPressEvent(QKeyEvent* event, QEditor*) override { return owner.filterKey(event); }

private:
    Edit& owner;
};

Edit::Edit(bool editable, QObject* parent)
    : QProcess(parent), editable(editable), binding(std::make_unique<Binding>(*this))
{
}

Edit::~Edit()
{
    if (QEditor* edit = view())
        edit->removeInputBinding(binding.get());
}

QString Edit::id()
{
    return QStringLiteral("id");
}

QString Edit::name()
{
    return QStringLiteral("name");
}

void Edit::setLayout(QBoxLayout* box)
{
    layout = box;
}

void Edit::setFile(const QString& file)
{
    path = file;
}

void Edit::setCodecName(const QByteArray& name)
{
    codec = name;
}

QEditor* Edit::view() const
{
    return editor ? editor->editor() : nullptr;
}

void Edit::setCodec(const QString& name)
{
    QEditor* edit = view();
    if (!edit)
        return;
    if (!confirmDiscard(tr("The document %1 has been modified.<br/>Discard changes and read it again?")
                            .arg(documentName())))
        return;
    codec = name.toLatin1();
    edit->setCodec(codec);
    if (!edit->fileName().isEmpty())
        edit->load(edit->fileName());
}

void Edit::execute()
{
    editor.reset();
    editor = std::make_unique<QCodeEdit>();
    auto* numbers = new QLineNumberPanel;
    numbers->setVerboseMode(true);
    editor->addPanel(numbers, QCodeEdit::West, true);
    editor->addPanel(new QLineChangePanel, QCodeEdit::West, true);
    editor->addPanel(new QStatusPanel, QCodeEdit::South, true);
    editor->addPanel(new QFoldPanel, QCodeEdit::West, true);
    editor->addPanel(new QSearchReplacePanel, QCodeEdit::South, true);
    QEditor* edit = view();
    edit->addInputBinding(binding.get());
    edit->setFlag(QEditor::ReadOnly, !editable);
    if (layout)
        layout->addWidget(edit);
    edit->setCodec(codec);
    edit->setFileName(path);
    edit->load(path);
    setSearchMode(searchMode);
    edit->setFocus();
}

void Edit::setSearchMode(bool on)
{
    qDebug() << "SetSearchMode" << on;
    searchMode = on;
    if (QEditor* edit = view())
    {
        edit->action(QStringLiteral("find"))->setEnabled(on);
        edit->action(QStringLiteral("findNext"))->setEnabled(on);
    }
}

void Edit::changeConversion(const QLanguageFactory::LangData& language)
{
    QEditor* edit = view();
    if (!edit || language.name.isEmpty())
        return;
    edit->setLanguageDefinition(language);
    if (language.scheme)
        edit->setFormatScheme(language.scheme);
    edit->highlight();
}

bool Edit::filterKey(QKeyEvent* event)
{
    const int key = event->key();
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (key)
    {
    case Qt::Key_Escape:
        if (closeEditor())
        {
            closed = true;
            emit hide();
        }
        return true;
    case Qt::Key_F5:
        emit startConversion();
        return true;
    case Qt::Key_F3:
        return searchMode;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case 0:
        return false;
    default:
        break;
    }
    if (key == Qt::Key_F && control)
        return searchMode;
    if (key == Qt::Key_S && control && editable)
    {
        saveDocument();
        return false;
    }
    return !editable;
}

bool Edit::saveDocument()
{
    QEditor* edit = view();
    if (!edit)
        return false;
    if (edit->save())
        return true;
    QMessageBox::critical(
        edit, QString::fromLatin1(kTitle),
        tr("The document %1 could not be saved:<br/>%2").arg(documentName(), edit->lastError()));
    return false;
}

bool Edit::closeEditor()
{
    QEditor* edit = view();
    if (!edit)
        return true;
    if (editable &&
        !confirmSave(tr("The document %1 has been modified.<br/>Save changes to the file before closing?")
                         .arg(documentName())))
        return false;
    edit->hide();
    return true;
}

bool Edit::confirmSave(const QString& message)
{
    QEditor* edit = view();
    if (!edit || !edit->isContentModified())
        return true;
    switch (QMessageBox::warning(edit, QString::fromLatin1(kTitle), message,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Save))
    {
    case QMessageBox::Save:
        return saveDocument();
    case QMessageBox::Discard:
        edit->revertChanges();
        return true;
    default:
        return false;
    }
}

bool Edit::confirmDiscard(const QString& message)
{
    QEditor* edit = view();
    if (!edit || !edit->isContentModified())
        return true;
    if (QMessageBox::warning(edit, QString::fromLatin1(kTitle), message,
                             QMessageBox::Discard | QMessageBox::Cancel,
                             QMessageBox::Discard) != QMessageBox::Discard)
        return false;
    edit->revertChanges();
    return true;
}

bool Edit::isModified() const
{
    QEditor* edit = view();
    return edit && edit->isContentModified();
}

QString Edit::documentName() const
{
    QEditor* edit = view();
    return edit ? edit->name() : QString();
}

QString Edit::text() const
{
    QEditor* edit = view();
    return edit ? edit->text() : QString();
}

QString Edit::lineText(int line) const
{
    QEditor* edit = view();
    return edit ? edit->text(line) : QString();
}

void Edit::setText(const QString& text)
{
    if (QEditor* edit = view())
        edit->setText(text);
}

int Edit::lineCount() const
{
    QEditor* edit = view();
    return edit ? edit->GetLineCount() : 0;
}

void Edit::selectLine(int line)
{
    if (line >= 0 && line < lineCount())
        view()->SelectLine(line);
}

void Edit::gotoLine(int line)
{
    if (line >= 0 && line < lineCount())
        view()->setCursorPosition(line, 0);
}

int Edit::fontSize() const
{
    QEditor* edit = view();
    return edit ? edit->GetSizeFont() : -1;
}

void Edit::setFontSize(int size)
{
    if (QEditor* edit = view())
        edit->SetSizeFont(size);
}

void Edit::zoomIn()
{
    if (QEditor* edit = view())
        edit->zoom(1);
}

void Edit::zoomOut()
{
    if (QEditor* edit = view())
        edit->zoom(-1);
}

QAction* Edit::findAction() const
{
    QEditor* edit = view();
    return edit ? edit->action(QStringLiteral("find")) : nullptr;
}

QScrollBar* Edit::verticalScrollBar() const
{
    QEditor* edit = view();
    return edit ? edit->verticalScrollBar() : nullptr;
}

bool Edit::hasFocus() const
{
    QEditor* edit = view();
    return edit && edit->hasFocus();
}
