#pragma once
// The desktop's close of a window (its title bar's close button, Alt+F4, a taskbar's Close:
// WM_DELETE_WINDOW on X11) as the window system hands it to Qt: a spontaneous close event on the
// window's native window, which asks the widget and hides it when the widget accepts. Sent to
// the window handle it takes the path a window manager's close takes (QWidget::close() or
// QWindow::close() would be the program's own close, which is not spontaneous).

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace pf::test
{

inline void CloseFromTheDesktop(QWidget *window)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowHandle(), nullptr) << "the window was never shown";
    QCloseEvent request;
    QSpontaneKeyEvent::setSpontaneous(&request);
    QCoreApplication::instance()->notify(window->windowHandle(), &request);
}

// The desktop's minimise of a window (its title bar's button, a taskbar, a window manager that
// takes a window's boxes or its owner down with it): the window's state becomes minimised.
inline void MinimiseFromTheDesktop(QWidget *window)
{
    window->setWindowState(window->windowState() | Qt::WindowMinimized);
}

} // namespace pf::test
