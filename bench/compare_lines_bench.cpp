// By hand (bench/compare-lines.sh): the line comparison of two text files, with its seconds, the
// difference counts and the process's peak memory.
#include "FileComparator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <sys/resource.h>

#include <cstdio>

namespace
{

// Loads both files line by line into one FileComparator, left before right, then compares them. A
// single running timer covers both steps, so the comparing time is the total less the mark taken
// after reading.
bool addFile(FileComparator& comparator, const char* path, FileComparator::Part part)
{
    QFile in(QString::fromLocal8Bit(path));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    int number = 0;
    while (!in.atEnd())
    {
        QByteArray line = in.readLine();
        // Only the line feed is cut, so a carriage return stays in the text: "a\r\n" is added as
        // "a\r". A last line without a line feed is added whole.
        if (line.endsWith('\n'))
            line.chop(1);
        comparator.addLine(QString::fromUtf8(line), number++, part);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: mv_compare_lines_bench LEFT RIGHT\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    FileComparator comparator;
    if (!addFile(comparator, argv[1], FileComparator::Left) ||
        !addFile(comparator, argv[2], FileComparator::Right))
    {
        std::fprintf(stderr, "mv_compare_lines_bench: cannot read the files\n");
        return 1;
    }
    const qint64 read = timer.elapsed();
    comparator.compare();
    const qint64 total = timer.elapsed();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in KiB, so 204800 prints as 200.0 MB; the peak covers the reading as
    // well as the comparison.
    std::printf("lines %d/%d, differences %d/%d, reading %.2f s, comparing %.2f s, peak memory %.1f MB\n",
                comparator.leftLines().size(), comparator.rightLines().size(),
                comparator.getDiffCount(FileComparator::Left), comparator.getDiffCount(FileComparator::Right),
                read / 1000.0, (total - read) / 1000.0, usage.ru_maxrss / 1024.0);
    return 0;
}
