// Report output of a converted 4GL application: a report is started with a file name, receives
// lines, and is finished; several reports may be open at once.
import java.io.BufferedWriter;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

public final class ReportHelpers {
    private static final Map<String, BufferedWriter> reports = new HashMap<>();

    private ReportHelpers() {
    }

    private static String key(String reportName) {
        return reportName.toUpperCase(Locale.ROOT);
    }

    // Starts a report writing to the file (replacing an old one); a running report of the same
    // name is finished first.
    public static synchronized void Start(String reportName, String fileName) throws IOException {
        Finish(reportName);
        reports.put(key(reportName), Files.newBufferedWriter(Paths.get(fileName), StandardCharsets.UTF_8));
    }

    // Writes one line to a started report; false when the report is not started.
    public static synchronized boolean Print(String reportName, String message) throws IOException {
        BufferedWriter writer = reports.get(key(reportName));
        if (writer == null) {
            return false;
        }
        writer.write(message);
        writer.write('\n');
        return true;
    }

    // Closes the report's file.
    public static synchronized void Finish(String reportName) throws IOException {
        BufferedWriter writer = reports.remove(key(reportName));
        if (writer != null) {
            writer.close();
        }
    }
}
