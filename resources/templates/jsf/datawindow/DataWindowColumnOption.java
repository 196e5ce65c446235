package datawindow;

/** One display value and data value pair of a column's code table. */
public class DataWindowColumnOption {
    private final String display;
    private final Object data;

    public DataWindowColumnOption(String display, Object data) {
        this.display = display;
        this.data = data;
    }

    public String getDisplay() {
        return display;
    }

    public Object getData() {
        return data;
    }
}
