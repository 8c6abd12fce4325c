// A page's heading, the line under it and the page's main button on the right.
import type { ReactNode } from 'react'

export function PageHeader({ title, line, action }: { title: string; line: ReactNode; action?: ReactNode }) {
  return (
    <div className="flex flex-wrap items-start justify-between gap-4">
      <div>
        <h1 className="text-2xl font-semibold text-foreground">{title}</h1>
        <p className="text-sm text-muted-foreground">{line}</p>
      </div>
      {action}
    </div>
  )
}
