package main;

import controller.Controller;

/** A modal screen opened from the main window with its own controller. */
public class Dialog {
    private final String title;
    private final Controller controller = new Controller();
    private Object result;

    public Dialog(String title) {
        this.title = title;
    }

    public String getTitle() {
        return title;
    }

    public Controller getController() {
        return controller;
    }

    public Object getResult() {
        return result;
    }

    public void close(Object result) {
        this.result = result;
    }
}
