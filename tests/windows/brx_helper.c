/* SPDX-License-Identifier: GPL-3.0-or-later */
/* A DLL that a test plugin imports from, to show that a plugin's own DLLs
 * are found in the plugin's folder whatever the current folder is. */
__declspec(dllexport) int brx_helper_value(void)
{
    return 1;
}
