// A ticket's parts or charges as a table: the lines, then a footer row with the total under the last
// named column (a column with an empty heading holds the line's buttons).
import type { ReactNode } from 'react'
import { Button } from '@ui/button'

interface LineTableProps {
  headings: string[]
  totalLabel: string
  total: string
  children: ReactNode
}

export function LineTable({ headings, totalLabel, total, children }: LineTableProps) {
  const named = headings.filter(Boolean).length
  return (
    <table className="w-full text-sm">
      <thead>
        <tr className="text-left text-muted-foreground">
          {headings.map((h, i) => (
            <th key={i}>{h}</th>
          ))}
        </tr>
      </thead>
      <tbody>{children}</tbody>
      <tfoot>
        <tr>
          <td colSpan={named - 1}>{totalLabel}</td>
          <td>{total}</td>
        </tr>
      </tfoot>
    </table>
  )
}

/** The "×" button that takes a line away. */
export function RemoveLineButton({ name, onClick }: { name: string; onClick: () => void }) {
  return (
    <Button size="sm" variant="ghost" aria-label={`Remove ${name}`} onClick={onClick}>
      ×
    </Button>
  )
}
