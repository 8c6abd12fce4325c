// The column manager: a panel of rows, each with a drag handle and a visibility check box. Rows reorder
// by drag and drop; Save stores and applies the layout; a press outside closes the panel unsaved.
import { useRef, useState } from 'react'
import { DndProvider, useDrag, useDrop } from 'react-dnd'
import { HTML5Backend } from 'react-dnd-html5-backend'
import { Columns3Icon, GripVerticalIcon } from 'lucide-react'
import { Button } from '@ui/button'
import { Checkbox } from '@ui/checkbox'
import { Popover, PopoverContent, PopoverTrigger } from '@ui/popover'
import {
  columnLabel,
  loadColumnLayout,
  moveColumn,
  saveColumnLayout,
  type ColumnLayout,
  type ProductColumnId,
} from './columnLayout'

const rowType = 'manage-column-row'

interface DragItem {
  index: number
}

interface RowProps {
  id: ProductColumnId
  index: number
  visible: boolean
  onMove: (from: number, to: number) => void
  onToggle: (id: ProductColumnId) => void
}

function ColumnRow({ id, index, visible, onMove, onToggle }: RowProps) {
  const ref = useRef<HTMLDivElement>(null)
  const [, drop] = useDrop<DragItem>({
    accept: rowType,
    hover(item) {
      // The row moves as soon as it is dragged over another.
      if (item.index === index) return
      onMove(item.index, index)
      item.index = index
    },
  })
  const [{ dragging }, drag] = useDrag({
    type: rowType,
    item: (): DragItem => ({ index }),
    collect: (monitor) => ({ dragging: monitor.isDragging() }),
  })
  drag(drop(ref))
  const label = columnLabel(id)
  return (
    <div
      ref={ref}
      data-testid={`column-row-${id}`}
      className={`flex items-center gap-2 rounded px-1 py-1 text-sm ${dragging ? 'opacity-40' : ''} hover:bg-muted`}
    >
      <GripVerticalIcon className="size-4 cursor-grab text-muted-foreground" aria-label={`Drag ${label}`} />
      <Checkbox id={`column-${id}`} checked={visible} onCheckedChange={() => onToggle(id)} aria-label={label} />
      <label htmlFor={`column-${id}`} className="flex-1 cursor-pointer select-none">
        {label}
      </label>
    </div>
  )
}

export interface ColumnManagerProps {
  onApply: (layout: ColumnLayout) => void
}

export function ColumnManager({ onApply }: ColumnManagerProps) {
  const [open, setOpen] = useState(false)
  const [draft, setDraft] = useState<ColumnLayout>(() => loadColumnLayout())

  const openChange = (next: boolean) => {
    if (next) setDraft(loadColumnLayout())
    setOpen(next)
  }
  const move = (from: number, to: number) => setDraft((d) => ({ ...d, order: moveColumn(d.order, from, to) }))
  const toggle = (id: ProductColumnId) =>
    setDraft((d) => ({ ...d, hidden: d.hidden.includes(id) ? d.hidden.filter((h) => h !== id) : [...d.hidden, id] }))
  const save = () => {
    saveColumnLayout(draft)
    onApply(draft)
    setOpen(false)
  }

  return (
    <Popover open={open} onOpenChange={openChange}>
      <PopoverTrigger asChild>
        <Button variant="outline" size="icon" title="Manage columns" aria-label="Manage columns">
          <Columns3Icon className="size-4" />
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="w-56 p-2">
        <div className="mb-1 px-1 text-xs font-medium uppercase tracking-wider text-muted-foreground">Columns</div>
        <DndProvider backend={HTML5Backend}>
          {draft.order.map((id, index) => (
            <ColumnRow
              key={id}
              id={id}
              index={index}
              visible={!draft.hidden.includes(id)}
              onMove={move}
              onToggle={toggle}
            />
          ))}
        </DndProvider>
        <Button size="sm" className="mt-2 w-full" onClick={save}>
          Save
        </Button>
      </PopoverContent>
    </Popover>
  )
}
