package menu;

import java.util.ArrayList;
import java.util.List;

/** A menu with its items. */
public class Menu {
    private final String name;
    private final List<MenuItem> items = new ArrayList<>();

    public Menu(String name) {
        this.name = name;
    }

    public String getName() {
        return name;
    }

    public MenuItem addItem(String text, Runnable action) {
        MenuItem item = new MenuItem(text, action);
        items.add(item);
        return item;
    }

    public List<MenuItem> getItems() {
        return items;
    }
}
