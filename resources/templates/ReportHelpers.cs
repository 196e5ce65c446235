// Report output of a converted 4GL application: a report is started with a file name, receives
// lines, and is finished; several reports may be open at once.
using System;
using System.Collections.Generic;
using System.IO;
using System.Text;

namespace MigravaRuntime
{
    public class ReportHelpers
    {
        private static readonly Dictionary<string, StreamWriter> reports =
            new Dictionary<string, StreamWriter>(StringComparer.OrdinalIgnoreCase);

        // Starts a report writing to the file (replacing an old one); a running report of the
        // same name is finished first.
        public static void Start(string reportName, string fileName)
        {
            Finish(reportName);
            reports[reportName] = new StreamWriter(fileName, false, new UTF8Encoding(false));
        }

        // Writes one line to a started report; false when the report is not started.
        public static bool Print(string reportName, string message)
        {
            StreamWriter writer;
            if (!reports.TryGetValue(reportName, out writer))
                return false;
            writer.Write(message);
            writer.Write('\n');
            return true;
        }

        // Closes the report's file.
        public static void Finish(string reportName)
        {
            StreamWriter writer;
            if (reports.TryGetValue(reportName, out writer))
            {
                writer.Close();
                reports.Remove(reportName);
            }
        }
    }
}
