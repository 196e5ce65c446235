package main;

import java.util.ArrayList;
import java.util.List;

import controller.Controller;
import menu.Menu;

/** The application's main window: its menu, its tabs and the controller of the open screen. */
public class Main {
    private final List<Tab> tabs = new ArrayList<>();
    private Menu menu = new Menu("main");
    private Controller controller = new Controller();

    public List<Tab> getTabs() {
        return tabs;
    }

    public Tab openTab(String title) {
        Tab tab = new Tab(title);
        tabs.add(tab);
        return tab;
    }

    public Menu getMenu() {
        return menu;
    }

    public void setMenu(Menu menu) {
        this.menu = menu;
    }

    public Controller getController() {
        return controller;
    }

    public void setController(Controller controller) {
        this.controller = controller;
    }
}
