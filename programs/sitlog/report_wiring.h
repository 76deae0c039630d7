#pragma once
// SITLOG's reports on the Qt backend: kept pages drawn by the image
// controls (sharp at every zoom), printing through QPrinter, and the
// frame's "Print Setup" as a QPrintDialog whose result becomes the
// printer settings of the process.
//
// REQUIRES: GUI thread, after the backend is made and before the program
// runs.

namespace windows::qt {
class QtBackend;
}

namespace sitlog {

void InstallReportOutput(windows::qt::QtBackend& backend);

}  // namespace sitlog
