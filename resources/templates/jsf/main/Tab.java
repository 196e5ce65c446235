package main;

/** One tab page of the main window. */
public class Tab {
    private final String title;
    private boolean selected;

    public Tab(String title) {
        this.title = title;
    }

    public String getTitle() {
        return title;
    }

    public boolean isSelected() {
        return selected;
    }

    public void setSelected(boolean selected) {
        this.selected = selected;
    }
}
