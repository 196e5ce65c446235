package datawindow;

/** A named field of a data window: a column, a computed field or a text. */
public class DataWindowField {
    private final String name;
    private boolean visible = true;
    private String format = "";

    public DataWindowField(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }

    public boolean isVisible() {
        return visible;
    }

    public void setVisible(boolean visible) {
        this.visible = visible;
    }

    public String getFormat() {
        return format;
    }

    public void setFormat(String format) {
        this.format = format;
    }
}
