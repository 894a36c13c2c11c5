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

/**
 * A dialog's `cancel` handler (Escape) that ignores the `cancel` a file input
 * fires, and lets bubble, when its chooser is dismissed or the same file is
 * chosen again. The platform's own close is always held back.
 */
export function onOwnCancel(handler: () => void): (event: Event) => void {
  return (event) => {
    if (event.target !== event.currentTarget) return;
    event.preventDefault();
    handler();
  };
}
