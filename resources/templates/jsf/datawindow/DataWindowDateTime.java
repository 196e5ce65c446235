package datawindow;

import java.time.LocalDateTime;
import java.time.format.DateTimeFormatter;

/** Date and time values of a data window in its display format. */
public final class DataWindowDateTime {
    private DataWindowDateTime() {
    }

    public static String format(LocalDateTime value, String pattern) {
        return value == null ? "" : value.format(DateTimeFormatter.ofPattern(pattern));
    }

    public static LocalDateTime parse(String text, String pattern) {
        return text == null || text.isEmpty() ? null
                                             : LocalDateTime.parse(text, DateTimeFormatter.ofPattern(pattern));
    }
}
