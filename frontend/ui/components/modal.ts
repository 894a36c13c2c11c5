// Shows a dialog element modally for as long as it is mounted, and gives the
// focus back to what held it before, if that is still in the page.
export function showModal(dialog: HTMLDialogElement): { destroy(): void } {
  const opener = document.activeElement;
  // Test DOMs have no modal dialogs.
  dialog.showModal?.();
  return {
    destroy() {
      if (dialog.open) dialog.close();
      if (opener instanceof HTMLElement && opener.isConnected) opener.focus();
    },
  };
}
