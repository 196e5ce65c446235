package menu;

/** One menu entry and what it runs. */
public class MenuItem {
    private final String text;
    private final Runnable action;
    private boolean enabled = true;

    public MenuItem(String text, Runnable action) {
        this.text = text;
        this.action = action;
    }

    public String getText() {
        return text;
    }

    public boolean isEnabled() {
        return enabled;
    }

    public void setEnabled(boolean enabled) {
        this.enabled = enabled;
    }

    public void click() {
        if (enabled && action != null) {
            action.run();
        }
    }
}
