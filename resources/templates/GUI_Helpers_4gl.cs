// Window helpers of a converted 4GL application: the main window of the application, and the menus
// of converted forms shown as rows of buttons.
using System;
using System.Drawing;
using System.Windows.Forms;

namespace MigravaRuntime
{
    public struct GUIHelpers
    {
        private static Form mainWindow;

        // The application's main window, created on first use.
        public static Form MainWindow
        {
            get
            {
                if (mainWindow == null)
                {
                    mainWindow = new Form();
                    mainWindow.Text = "Application";
                    mainWindow.StartPosition = FormStartPosition.CenterScreen;
                    mainWindow.Size = new Size(800, 600);
                }
                return mainWindow;
            }
        }

        // Sets the main window's title.
        public static void SetTitle(string title)
        {
            MainWindow.Text = title;
        }

        // A 4GL menu as a row of buttons on the form; choosing one calls onChoice with its item text.
        public static FlowLayoutPanel MenuToButtons(Form form, string title, string[] items, Action<string> onChoice)
        {
            FlowLayoutPanel panel = new FlowLayoutPanel();
            panel.Dock = DockStyle.Top;
            panel.AutoSize = true;
            panel.Text = title;
            foreach (string item in items)
            {
                Button button = new Button();
                button.Text = item.Replace("&", "&&");
                button.AutoSize = true;
                string choice = item;
                button.Click += delegate { onChoice(choice); };
                panel.Controls.Add(button);
            }
            form.Controls.Add(panel);
            return panel;
        }

        // Removes a menu that MenuToButtons placed on its form.
        public static void RemoveMenu(FlowLayoutPanel panel)
        {
            if (panel != null && panel.Parent != null)
                panel.Parent.Controls.Remove(panel);
        }
    }
}
