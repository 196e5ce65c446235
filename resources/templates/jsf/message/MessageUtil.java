package message;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** Messages for the user, kept until the page shows them. */
public final class MessageUtil {
    private static final List<String> MESSAGES = Collections.synchronizedList(new ArrayList<>());

    private MessageUtil() {
    }

    public static void info(String title, String text) {
        MESSAGES.add(title + ": " + text);
    }

    public static void error(String title, String text) {
        MESSAGES.add("Error - " + title + ": " + text);
    }

    public static List<String> take() {
        synchronized (MESSAGES) {
            List<String> out = new ArrayList<>(MESSAGES);
            MESSAGES.clear();
            return out;
        }
    }
}
