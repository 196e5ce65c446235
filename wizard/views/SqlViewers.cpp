// The body viewers.
#include "SqlViewers.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "CMVDBDatabaseInfo.h"
#include "DataExchangeManager.h"
#include "OptionDataExchange.h"
#include "PreviewConverterHook.h"
#include "RtfText.h"

namespace
{

// Shows an object's body as coloured, read-only text. CViewSource::Preview normalises the line
// ends, writes the text as RTF, has CSqlColoring add colours, reads the result back as runs and
// inserts these into the text widget. CPreviewConverted runs the text through the converter first
// and then uses the same path. Functions offers Preview as an extension function, and
// DoDataExchange passes it on when data is exchanged.
constexpr int kViewSourceTemplate = 1338;
constexpr int kProjectFile = 507;
constexpr int kPreviewLoad = 1222;

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes behind the inserted text, so replacing "\n" by "\r\n" does not find its
    // own output again. An empty search text is not allowed for.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::string PreviewText(const std::string& text)
{
    std::string out = text;
    // Pairs are reduced before single carriage returns, otherwise "\r\n" would turn into two line
    // ends. Only when every line end is a lone "\n" does the last step expand them.
    ReplaceAll(out, "\r\n", "\n");
    ReplaceAll(out, "\n\r", "\n");
    ReplaceAll(out, "\r", "\n");
    ReplaceAll(out, "\n", "\r\n");
    if (out.empty())
        out = "Object body is not available.";
    return out;
}

CViewSource::CViewSource(QWidget* parent, bool useSource, IMVDBDatabaseInfo* source)
    : CWzdOptDialog(kViewSourceTemplate, parent), m_viewer(new QTextEdit(this))
{
    m_viewer->setObjectName("1340");
    m_viewer->setReadOnly(true);
    m_viewer->setLineWrapMode(QTextEdit::NoWrap);
    m_viewer->setFontFamily("Monospace");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_viewer);
    if (useSource && source != nullptr)
    {
        // In both branches the viewer takes a reference of its own, which the destructor gives
        // back.
        m_info = source;
        m_info->AddRef();
    }
    else
    {
        DB_VERSION_INFO target;
        GetTargetDatabaseVersion(target);
        m_info = new CMVDBDatabaseInfo(target.primary.DbmsType, target.primary.SubType,
                                       target.primary.MajorVersion, target.primary.MinorVersion);
        m_info->AddRef();
    }
    CreateParser();
}

CViewSource::~CViewSource()
{
    if (m_info != nullptr)
        m_info->Release();
}

void CViewSource::CreateParser()
{
    IMVDBDatabaseInfo* info = nullptr;
    if (m_info->QueryInterface(IMVDBDatabaseInfo::GetIDI(), reinterpret_cast<void**>(&info)) >= 0 &&
        info != nullptr)
    {
        m_coloring.CreateParser(info);
        // CSqlColoring takes its own reference, so the one from QueryInterface is returned here.
        info->Release();
    }
}

void CViewSource::SetParserFolder(const std::string& folder)
{
    // The folder is read when a parser is created, so it has to be set before CreateParser runs
    // again.
    m_coloring.SetParserFolder(folder);
    CreateParser();
}

void CViewSource::DoDataExchange(bool save)
{
    CDataExchange dx;
    dx.Dialog = this;
    dx.SaveAndValidate = save;
    DDX_OptionXml(dx, Functions(), kProjectFile, kPreviewLoad, 0);
}

bool CViewSource::Preview(const std::string& /*kind*/, const std::string& text, bool /*convert*/)
{
    const std::string shown = PreviewText(text);
    const std::string rtf = PlainTextToRtf(shown);
    std::string plain = shown;
    // PlainTextToRtf drops carriage returns as well, so the parser's offsets refer to the same
    // characters as the RTF.
    ReplaceAll(plain, "\r", "");
    m_coloring.SetText(plain);
    m_coloring.Parse();
    // When the colours cannot be placed, the plain RTF is shown instead, so the text still
    // appears.
    if (m_coloring.Color(rtf, m_rtf) != 0)
        m_rtf = rtf;
    const RtfDocument document = ReadRtf(m_rtf);
    m_viewer->clear();
    QTextCursor cursor(m_viewer->document());
    for (const RtfRun& run : document.Runs)
    {
        QTextCharFormat format;
        // An index outside the colour table leaves the run in the default format.
        if (run.Colour >= 0 && run.Colour < static_cast<int>(document.Colours.size()))
        {
            const RtfColour& c = document.Colours[static_cast<size_t>(run.Colour)];
            format.setForeground(QColor(c.Red, c.Green, c.Blue));
        }
        cursor.insertText(QString::fromStdString(run.Text), format);
    }
    m_viewer->moveCursor(QTextCursor::Start);
    return true;
}

QString CViewSource::ShownText() const
{
    return m_viewer->toPlainText();
}

xml::XsltExtensionObject CViewSource::Functions()
{
    using xml::XsltKind;
    using xml::XsltValue;
    xml::XsltExtensionObject object = CWzdOptDialog::Functions();
    object.Functions.push_back(
        {"Preview",
         {XsltKind::String, XsltKind::String, XsltKind::Boolean},
         [this](const std::vector<XsltValue>& a)
         { return XsltValue::FromBoolean(Preview(a[0].Text, a[1].Text, a[2].Boolean)); }});
    return object;
}

bool CPreviewConverted::Preview(const std::string& kind, const std::string& text, bool convert)
{
    // Stays as the result when no conversion is asked for, the text is empty or there is no
    // converter.
    std::string shown = "Converting failed.";
    if (convert)
    {
        // Comes before the converter is fetched, so that the text is converted anew.
        ObsoletePreviewConverter();
        IPreviewConverter* converter = GetPreviewConverter();
        std::string out;
        if (!text.empty() && converter != nullptr)
        {
            const int result = converter->Convert(kind, text, out, false);
            // A failure without error text keeps the notice.
            if (result == 0 || (!out.empty() && out != "OK!"))
                shown = out;
        }
    }
    return CViewSource::Preview(kind, shown, convert);
}
