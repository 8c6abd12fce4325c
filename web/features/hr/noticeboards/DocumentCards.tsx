// Pieces of both document pages: a document's card and its loading placeholders.
import { format } from 'date-fns'
import { ExternalLinkIcon, FileTextIcon } from 'lucide-react'
import { DeleteButton } from '@ui/delete-button'
import { Skeletons } from '@ui/skeletons'
import type { HrDocument } from './noticeboardRules'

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
        {onDelete && <DeleteButton name={doc.title} onClick={onDelete} />}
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
  return <Skeletons count={count} layout="grid gap-4 md:grid-cols-2" block="h-28 rounded-lg" />
}
