package datawindow;

/** A retrieval argument of a data window. */
public class DataWindowArgument {
    private final String name;
    private final String type;
    private Object value;

    public DataWindowArgument(String name, String type) {
        this.name = name;
        this.type = type;
    }

    public String getName() {
        return name;
    }

    public String getType() {
        return type;
    }

    public Object getValue() {
        return value;
    }

    public void setValue(Object value) {
        this.value = value;
    }
}
