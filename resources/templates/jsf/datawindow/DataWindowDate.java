package datawindow;

import java.time.LocalDate;
import java.time.format.DateTimeFormatter;

/** Date values of a data window in its display format. */
public final class DataWindowDate {
    private DataWindowDate() {
    }

    public static String format(LocalDate date, String pattern) {
        return date == null ? "" : date.format(DateTimeFormatter.ofPattern(pattern));
    }

    public static LocalDate parse(String text, String pattern) {
        return text == null || text.isEmpty() ? null : LocalDate.parse(text, DateTimeFormatter.ofPattern(pattern));
    }
}
