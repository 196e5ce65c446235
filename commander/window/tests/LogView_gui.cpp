// The log view fed piece by piece shows what decoding the run's whole output shows.
#include "ConversionOutput.h"
#include "LogView.h"

#include <QTextBrowser>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Two runs' output in the codec's bytes: progress lines rewritten by their results, messages
// between a progress line and its result, names beyond ASCII.
std::string RunOutput(QTextCodec* codec, int files)
{
    QString text = "Reading file list...(2 files) OK (0 sec)\n";
    for (int i = 1; i <= files; ++i)
    {
        const QString name = QString::fromUtf8("отчёт_日本_%1.sql").arg(i);
        text += "Converting file (" + name + ")...Processing (1 lines)\r" + QString(79, ' ') + "\r";
        if (i % 3 == 0)
            text += QString::fromUtf8("/*PARSER ERROR: ошибка\n    line 2 - unexpected token )\n*/\n");
        text += "Converting file (" + name + ")...Ok (1 lines), " + QString::number(i) + "\n";
    }
    const QByteArray bytes = codec->fromUnicode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QString Whole(QTextCodec* codec, const ConversionOutput& output)
{
    const std::string text = output.text();
    return codec->toUnicode(text.data(), static_cast<int>(text.size()));
}

TEST(LogViewFeed, EachUpdateShowsTheWholeOutputDecodedWhateverTheChunks)
{
    for (const char* name : {"UTF-8", "Shift_JIS"})
    {
        QTextCodec* codec = QTextCodec::codecForName(name);
        ASSERT_NE(nullptr, codec);
        for (size_t chunk : {size_t(1), size_t(5), size_t(64), size_t(4096)})
        {
            QTextBrowser view;
            LogViewFeed feed;
            ConversionOutput output;
            for (int files : {24, 7})
            {
                output.reset(codec->fromUnicode(QString::fromUtf8("Migrava /F=\"папка\"")).toStdString());
                const std::string run = RunOutput(codec, files);
                for (size_t at = 0; at < run.size(); at += chunk)
                {
                    output.append(run.data() + at, std::min(chunk, run.size() - at));
                    feed.update(&view, output, codec);
                    ASSERT_EQ(Whole(codec, output), view.toPlainText())
                        << name << ", chunk " << chunk << ", at " << at << " of " << files << " files";
                }
            }
            // Text written into the view by others is replaced by the output whole.
            view.clear();
            output.appendText("\nSummary\n");
            feed.update(&view, output, codec);
            EXPECT_EQ(Whole(codec, output), view.toPlainText()) << name;
        }
    }
}

} // namespace
