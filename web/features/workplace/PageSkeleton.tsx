// The home's placeholder while its figures load: a heading bar, one box per figure card and a panel.
export function PageSkeleton({ cards = 3 }: { cards?: number }) {
  return (
    <div className="space-y-6 p-6" role="status" aria-busy="true" aria-label="Loading">
      <div className="h-8 w-64 animate-pulse rounded bg-muted" />
      <div className="grid gap-4" style={{ gridTemplateColumns: `repeat(${cards}, minmax(0, 1fr))` }}>
        {Array.from({ length: cards }, (_, i) => (
          <div key={i} data-testid="card-placeholder" className="h-24 animate-pulse rounded-lg bg-muted" />
        ))}
      </div>
      <div className="h-64 animate-pulse rounded-lg bg-muted" />
    </div>
  )
}
