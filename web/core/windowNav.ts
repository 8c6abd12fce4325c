// Full page loads, in one place so that tests can watch them.
export const windowNav = {
  /** Loads the path in the window (a full page load, which also empties the store). */
  assign(path: string): void {
    window.location.assign(path)
  },
  reload(): void {
    window.location.reload()
  },
}
