import QtQuick
import Telvoy.Ui

ServerField {}
