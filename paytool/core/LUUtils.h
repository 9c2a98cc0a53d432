#pragma once

#include <QString>

// The payment tool's side of live update: offering a run of the update
// client, running it, importing the template packages it leaves and, in
// administrator mode, building such packages. The client and the tool share
// only files: the client's "server.xml" tells that something new is offered,
// and packages wait in the client's update folder.

// Offers an update run. Automatic (first activation of the main window) asks
// only when updates are on, the client folder is set and at least Days days
// have passed since Last Update; otherwise it changes nothing. Once asked,
// Last Update becomes today whatever the answer, unless the program ended
// during the run.
void CheckLiveUpdate(bool automatic);

// Runs the client in `clientDir` with "check", and again without arguments
// when it left "server.xml"; then stores today as Last Update and imports the
// waiting packages. A blank `clientDir` is refused with a message. When the
// program ends while a client runs, the run stops there and answers false:
// the client is asked to end, and nothing is stored or imported.
bool RunLiveUpdate(const QString &clientDir);

// Unpacks every package waiting in the client's update folder ([Live Update]
// UpdateDir of its settings file) into the template folder, oldest name
// first, deleting each one unpacked; tells the user when any was imported.
// A package that cannot be unpacked stays for the next run.
void ImportTemplatePackages();

// The main window's "Create Update" command: asks the template chooser for a
// template, a date and an identifier, and builds the package named by the
// date in SendDir.
void CreateUpdate();

// Builds the package `zipName` holding `templateFile` under its bare name,
// with `comment`. A failure is shown with its reason and answers false; an
// existing `zipName` is then left as it was.
bool CreateTemplatePackage(const QString &zipName, const QString &templateFile, const QString &comment);

// The major product version of a program file: the compiled-in one for our
// program, "2" for a file without a version resource.
QString GetFileMajorVersion(const QString &fileName);
