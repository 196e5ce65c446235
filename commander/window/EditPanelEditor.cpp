// F3/F4 of a panel: the file opened in the editor command, read-only or editable, in the side's encoding.
#include "EditPanelEditor.h"

#include "Edit.h"
#include "QLanguageFactory.h"

#include <QObject>

namespace
{

// Fits the editor command Edit to the PanelEditor interface, mostly by passing calls straight on.
// registerEditPanelEditor stores a factory in PanelHooks, so it has to run before a panel opens a
// file through that hook. The constructor hands Edit its layout, codec and path and then executes
// it; when Edit signals hide, the panel's closed callback is queued.
class EditPanelEditor : public PanelEditor
{
public:
    EditPanelEditor(const QString& path, bool isEdit, QBoxLayout* layout, const QByteArray& codecName)
        : m_edit(std::make_unique<Edit>(isEdit))
    {
        m_edit->setLayout(layout);
        m_edit->setCodecName(codecName);
        m_edit->setFile(path);
        // The panel may delete this editor while it answers, so the call comes after the signal.
        QObject::connect(m_edit.get(), &Edit::hide, m_edit.get(),
                         [this]
                         {
                             // The callback is copied into the queued call because this object may
                             // be gone when it runs. With m_edit as context, the call is dropped
                             // if the Edit is deleted first.
                             if (closed)
                                 QMetaObject::invokeMethod(
                                     m_edit.get(), [callback = closed] { callback(); }, Qt::QueuedConnection);
                         });
        // Comes last, so a hide signal sent while it runs already finds its handler.
        m_edit->execute();
    }

    bool closePrompt() override { return m_edit->closeEditor(); }
    int fontSize() const override { return m_edit->fontSize(); }
    void setFontSize(int size) override { m_edit->setFontSize(size); }
    void zoom(int steps) override
    {
        // 3 zooms in three times, -2 zooms out twice, 0 does nothing.
        for (; steps > 0; --steps)
            m_edit->zoomIn();
        for (; steps < 0; ++steps)
            m_edit->zoomOut();
    }
    void setLanguage(const QString& languageName) override
    {
        m_edit->changeConversion(QLanguageFactory::languageData(languageName));
    }
    bool hasFocus() const override { return m_edit->hasFocus(); }
    QScrollBar* scrollBar() const override { return m_edit->verticalScrollBar(); }
    int lineCount() const override { return m_edit->lineCount(); }
    QString lineText(int line) const override { return m_edit->lineText(line); }
    QString text() const override { return m_edit->text(); }
    void setText(const QString& text) override { m_edit->setText(text); }
    void selectLine(int line) override { m_edit->selectLine(line); }
    void gotoLine(int line) override { m_edit->gotoLine(line); }
    void goToLine(int line) override
    {
        m_edit->gotoLine(line - 1);
        m_edit->selectLine(line - 1);
    }
    bool savePrompt(const QString& message) override
    {
        // The message carries a %1 for the document name: "Save %1?" becomes "Save a.txt?".
        return m_edit->confirmSave(message.arg(m_edit->documentName()));
    }
    bool discardPrompt(const QString& message) override
    {
        return m_edit->confirmDiscard(message.arg(m_edit->documentName()));
    }
    void setCodec(const QString& name) override { m_edit->setCodec(name); }

private:
    // Owned here and sender of the hide signal, so the connection whose lambda holds this ends
    // with the editor.
    std::unique_ptr<Edit> m_edit;
};

} // namespace

void registerEditPanelEditor()
{
    PanelHooks::instance().openEditor = [](const QString& path, bool isEdit, QBoxLayout* layout,
                                           const QByteArray& codecName) -> std::unique_ptr<PanelEditor>
    { return std::make_unique<EditPanelEditor>(path, isEdit, layout, codecName); };
}
