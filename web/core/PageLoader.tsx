/** Shown while a page module loads. */
export function PageLoader() {
  return (
    <div className="flex w-full items-center justify-center" style={{ minHeight: '40vh' }} role="status" aria-label="Loading">
      <div className="size-8 animate-spin rounded-full border-2 border-muted-foreground/30 border-t-primary" />
    </div>
  )
}
