package controller;

import java.util.ArrayList;
import java.util.List;

import datawindow.DataWindow;
import message.MessageUtil;
import transaction.TransactionObject;

/** Base of the converted screens' controllers: owns the data windows of one screen. */
public class Controller {
    private final List<DataWindow> dataWindows = new ArrayList<>();
    private TransactionObject transaction;

    public void addDataWindow(DataWindow dataWindow) {
        dataWindows.add(dataWindow);
        dataWindow.setTransaction(transaction);
    }

    public List<DataWindow> getDataWindows() {
        return dataWindows;
    }

    public void setTransaction(TransactionObject transaction) {
        this.transaction = transaction;
        for (DataWindow dataWindow : dataWindows) {
            dataWindow.setTransaction(transaction);
        }
    }

    public TransactionObject getTransaction() {
        return transaction;
    }

    public int retrieveAll() {
        int rows = 0;
        for (DataWindow dataWindow : dataWindows) {
            int count = dataWindow.retrieve();
            if (count < 0) {
                MessageUtil.error("Retrieve failed", dataWindow.getName());
                return -1;
            }
            rows += count;
        }
        return rows;
    }
}
