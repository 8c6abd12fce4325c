// Pieces of both document pages: the category chips and a document's card.
import { format } from 'date-fns'
import { ExternalLinkIcon, FileTextIcon, Trash2Icon } from 'lucide-react'
import { Button } from '@ui/button'
import type { HrDocument } from './noticeboardRules'

export function CategoryChips({ names, value, onChange }: { names: string[]; value: string; onChange: (v: string) => void }) {
  return (
    <div className="flex flex-wrap gap-2" role="group" aria-label="Categories">
      {['All', ...names].map((name) => (
        <button
          key={name}
          type="button"
          aria-pressed={value === name}
          onClick={() => onChange(name)}
          className={`rounded-full px-3 py-1 text-sm ${value === name ? 'bg-blue-600 text-white' : 'bg-muted text-foreground'}`}
        >
          {name}
        </button>
      ))}
    </div>
  )
}

export function inCategory(docs: readonly HrDocument[], chip: string): HrDocument[] {
  return chip === 'All' ? [...docs] : docs.filter((d) => d.category === chip)
}

/** Only web links open; anything else the server would not have kept shows no link. */
function safeLink(url: string): string | null {
  return /^https?:\/\//i.test(url) ? url : null
}

export function DocumentCard({ doc, onDelete }: { doc: HrDocument; onDelete?: () => void }) {
  const created = new Date(doc.createdAt)
  const link = safeLink(doc.fileUrl)
  return (
    <article aria-label={doc.title} className="flex flex-col gap-2 rounded-lg border border-border bg-card p-4">
      <div className="flex items-start justify-between gap-2">
        <div className="flex items-center gap-2">
          <FileTextIcon className="size-5 text-blue-600" aria-hidden="true" />
          <h2 className="font-semibold text-foreground">{doc.title}</h2>
        </div>
        {onDelete && (
          <Button variant="ghost" size="icon" aria-label={`Delete ${doc.title}`} onClick={onDelete}>
            <Trash2Icon className="size-4 text-red-600" />
          </Button>
        )}
      </div>
      {doc.description && <p className="text-sm text-muted-foreground">{doc.description}</p>}
      <div className="flex flex-wrap items-center gap-3 text-xs text-muted-foreground">
        {doc.category && <span className="rounded-md bg-muted px-2 py-0.5 text-foreground">{doc.category}</span>}
        {!Number.isNaN(created.getTime()) && <span>{format(created, 'dd MMM yyyy')}</span>}
        {link && (
          <a href={link} target="_blank" rel="noopener noreferrer" className="ml-auto inline-flex items-center gap-1 font-medium text-blue-600 hover:underline">
            <ExternalLinkIcon className="size-3.5" /> Open
          </a>
        )}
      </div>
    </article>
  )
}

export function CardSkeletons({ count }: { count: number }) {
  return (
    <div className="grid gap-4 md:grid-cols-2" role="status" aria-label="Loading">
      {Array.from({ length: count }, (_, i) => (
        <div key={i} className="h-28 animate-pulse rounded-lg bg-muted" />
      ))}
    </div>
  )
}
