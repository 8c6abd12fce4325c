// Grey placeholder blocks while a list loads.

export function Skeletons({ count, layout = 'space-y-3', block }: { count: number; layout?: string; block: string }) {
  return (
    <div className={layout} role="status" aria-label="Loading">
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className={`animate-pulse bg-muted ${block}`} />
      ))}
    </div>
  )
}
