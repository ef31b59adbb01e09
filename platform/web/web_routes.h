#pragma once

class WebWindow;

// The browser's input routes, translated for the run time: the page's script
// hands every beforeinput, key and focus event of the window here.
void ServeRoutes(WebWindow& window);
