package util;

import java.math.BigDecimal;

/** Functions of the source language that the converted code calls. */
public final class Utility {
    private Utility() {
    }

    public static boolean isNull(Object value) {
        return value == null;
    }

    public static String trim(String text) {
        return text == null ? null : text.trim();
    }

    public static int len(String text) {
        return text == null ? 0 : text.length();
    }

    public static String mid(String text, int start, int length) {
        if (text == null || start < 1 || start > text.length()) {
            return "";
        }
        return text.substring(start - 1, Math.min(text.length(), start - 1 + length));
    }

    public static BigDecimal dec(String text) {
        try {
            return new BigDecimal(text.trim());
        } catch (RuntimeException e) {
            return BigDecimal.ZERO;
        }
    }
}
